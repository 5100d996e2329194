/*
 * Builds the whole SVG text in one pass: the probes fix the axes, both shape the views, and the
 * caption is worked out from all three. Only then is the page sized and written, first the clip
 * paths, then the background, views, legend and caption.
 */
#include "picture/geometry_picture.h"

#include <array>
#include <vector>

#include "picture/axes.h"
#include "picture/caption.h"
#include "picture/draw.h"
#include "picture/svg_writer.h"
#include "picture/view.h"

namespace picture {
namespace {

constexpr double kCaptionLine = 17.0;
// The document's size, roughly: what every picture has, and what each
// probe adds to each view.
constexpr std::size_t kDocumentStart = 16384;
// Ten probes in three views reserve 16384 + 10 * 3 * 560 = 33184.
constexpr std::size_t kBytesPerProbeView = 560;

}  // namespace

std::string geometry_picture(const SimConfig &c) {
  const std::vector<Probe> probes = collect_probes(c);
  const std::array<AxisFrame, 3> axes = frame_axes(c, probes);
  std::vector<ViewLayout> views;
  for (int i = 0; i < static_cast<int>(kViews.size()); ++i)
    views.push_back(lay_view(i, axes, probes));
  const std::vector<std::string> lines = caption(c, axes, probes, views);

  const double width = 2 * kCanvasMargin + kViews.size() * kSlotWidth;
  const double caption_top = kCanvasMargin + kSlotHeight + 8;
  // Three caption lines have baselines 34, 51 and 68 below caption_top; the two extra lines hold
  // the legend's row and the space under the last baseline.
  const double height = caption_top + (lines.size() + 2) * kCaptionLine + kCanvasMargin;
  svg::Writer w;
  // About what a probe's marker, data and label take in each view.
  w.reserve(kDocumentStart + probes.size() * kViews.size() * kBytesPerProbeView);
  w.start("svg").attr("xmlns", "http://www.w3.org/2000/svg");
  w.attr("width", width).attr("height", height);
  w.attr("viewBox", "0 0 " + svg::fixed(width) + " " + svg::fixed(height));
  w.attr("data-nsrc", c.nsrc).attr("data-ndet", c.ndet);
  w.start("title").text("Geometry of the run: image volume, sources and detectors").end();
  w.start("defs");
  for (const ViewLayout &vl : views) {
    // Ids must be unique within an SVG document, so each view needs its own name.
    w.start("clipPath").attr("id", std::string("clip-") + vl.def->name);
    w.start("rect").attr("x", vl.area.x0).attr("y", vl.area.y0);
    w.attr("width", vl.area.x1 - vl.area.x0).attr("height", vl.area.y1 - vl.area.y0).end();
    w.end();
  }
  w.end();
  // SVG paints in document order: the background must come before the views or it would hide them.
  w.start("rect").attr("width", width).attr("height", height).attr("fill", "white").end();
  for (const ViewLayout &vl : views) draw_view(w, vl, axes);
  draw_legend(w, caption_top + kCaptionLine / 2);
  w.start("g").attr("data-kind", "caption");
  for (std::size_t i = 0; i < lines.size(); ++i)
    text_at(w, {kCanvasMargin + 10, caption_top + (i + 2) * kCaptionLine}, lines[i], kCaptionFont,
            "start", "sans-serif");
  w.end();
  // Closes the root element, after the caption group.
  w.end();
  return w.take_document();
}

}  // namespace picture
