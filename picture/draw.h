// Drawing what has been laid out: the views with their frames, axes, probes
// and labels, the legend, and lines of text.
#pragma once

#include <array>
#include <string_view>

#include "picture/layout.h"
#include "picture/svg_writer.h"

namespace picture {

inline constexpr double kCaptionFont = 12.0;

void text_at(svg::Writer &w, Point p, std::string_view s, double font, const char *anchor,
             const char *family = "monospace", const Box *box = nullptr);

void draw_view(svg::Writer &w, const ViewLayout &vl, const std::array<AxisFrame, 3> &axes);

// The line of symbols that heads the caption, centred on height y.
void draw_legend(svg::Writer &w, double y);

}  // namespace picture
