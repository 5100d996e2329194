#include "checker/reading/repeats.h"

#include "checker/messages/spellings.h"
#include "checker/text/numbers.h"
#include "checker/text/quoted.h"
#include "lang/actions.h"
#include "lang/grammar.h"

namespace {

// The value a statement leaves in the record, as the messages show it.
std::string value_of(int production, const SimConfig &c) {
  if (grammar::is_flag_setting(production)) {
    const effects::FlagSetting *f = effects::flag_setting(grammar::keyword_of(production));
    return f != nullptr ? std::to_string(c.*(f->field) != 0 ? 1 : 0) : "";
  }
  const auto range = [](int32_t first, int32_t last) { return std::to_string(first) + " " + std::to_string(last); };
  switch (production) {
    case production::nphotons: return std::to_string(c.nphotons);
    case production::seed: return std::to_string(c.seed);
    case production::seg_file: return std::string("\"") + c.seg_file + "\"";
    case production::freq: return given_number(c.freq);
    case production::c0: return given_number(c.c0);
    case production::start_time: return given_number(c.start_time);
    case production::gate_width: return given_number(c.gate_width);
    case production::ngates: return std::to_string(c.ngates);
    case production::image_x: return range(c.x_first, c.x_last);
    case production::image_y: return range(c.y_first, c.y_last);
    case production::image_z: return range(c.z_first, c.z_last);
    case production::dx: return given_number(c.xstep);
    case production::dy: return given_number(c.ystep);
    case production::dz: return given_number(c.zstep);
    case production::nxvox: return std::to_string(c.nxvox);
    case production::nyvox: return std::to_string(c.nyvox);
    case production::nzvox: return std::to_string(c.nzvox);
    default: return "";
  }
}

const char *word_of(int production) {
  const char *name = keyword_name(grammar::keyword_of(production));
  return name != nullptr ? name : "";
}

bool same_vector(const Vec3 &a, const Vec3 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void Repeats::reduced(int production, TextSpan span, const SimConfig &c) {
  if (grammar::opens_block(production)) {
    open_ = span;
    closed_ = false;
    return;
  }
  if (grammar::closes_block(production)) {
    const int block = grammar::block_of(production);
    const std::size_t before = block == grammar::tissue_block   ? tissues_.size()
                               : block == grammar::source_block ? sources_.size()
                                                                : detectors_.size();
    const int32_t count = block == grammar::tissue_block ? c.ntissue : block == grammar::source_block ? c.nsrc : c.ndet;
    if (count > static_cast<int32_t>(before) && count <= (block == grammar::tissue_block ? MAXTISSUE - 1 : MAXDET)) {
      // A second `}` registers the block again: the block-reopened
      // warning says so.
      if (closed_)
        (block == grammar::tissue_block ? tissues_ : block == grammar::source_block ? sources_ : detectors_)
            .push_back(open_);
      else
        registered(block, count, c);
    }
    closed_ = true;
    return;
  }
  if (production == production::nested_set_flag ||
      !(grammar::is_parameter(production) || grammar::is_flag_setting(production)))
    return;
  if (last_.empty()) last_.resize(grammar::kProductionCount + 1);
  Value &last = last_[static_cast<std::size_t>(production)];
  std::string now = value_of(production, c);
  if (last.given && now != last.shown) {
    const std::string word = quoted(grammar::is_flag_setting(production) ? std::string("set_flag ") + word_of(production)
                                                                        : std::string(word_of(production)));
    const long kept = out_->add(Code::statement_repeated, span.begin, span.end,
                                word + " is given again, with another value: " + now + " here replaces " +
                                    last.shown + ", and only the last counts",
                                "keep the one meant, and remove the other");
    if (kept >= 0)
      out_->kept_at(kept).related.push_back({last.at.begin, last.at.end, "the earlier value, " + last.shown +
                                                                             ", which this one overrides",
                                             {}, 0, 0, 0});
  }
  last = {true, span, std::move(now)};
}

void Repeats::registered(int block, int count, const SimConfig &c) {
  // The new one is the last of its table: type `count` from 1, or probe count - 1.
  std::vector<TextSpan> &openings =
      block == grammar::tissue_block ? tissues_ : block == grammar::source_block ? sources_ : detectors_;
  const int at = block == grammar::tissue_block ? count : count - 1;
  const int first = block == grammar::tissue_block ? 1 : 0;
  for (int i = first; i < at; ++i) {
    bool same;
    if (block == grammar::tissue_block)
      same = c.mus[i] == c.mus[at] && c.mua[i] == c.mua[at] && c.g[i] == c.g[at] && c.n[i] == c.n[at];
    else if (block == grammar::source_block)
      same = same_vector(c.src_pos[i], c.src_pos[at]) && same_vector(c.src_dir[i], c.src_dir[at]) &&
             c.src_radius[i] == c.src_radius[at] && c.src_na[i] == c.src_na[at];
    else
      same = same_vector(c.det_pos[i], c.det_pos[at]) && same_vector(c.det_dir[i], c.det_dir[at]) &&
             c.det_radius[i] == c.det_radius[at] && c.det_na[i] == c.det_na[at];
    if (!same) continue;
    const TextSpan earlier = openings[static_cast<std::size_t>(i - first)];
    const char *kind = block == grammar::tissue_block ? "tissue" : block == grammar::source_block ? "source" : "detector";
    const std::string number = block == grammar::tissue_block ? "type " + std::to_string(i) : std::to_string(i);
    const std::string now = block == grammar::tissue_block ? "type " + std::to_string(at) : std::to_string(at);
    const long kept = out_->add(
        Code::block_repeated, open_.begin, open_.end,
        std::string("this ") + kind + " block is the same as " + kind + " " + number + ": " + kind + " " + now +
            " has every value of it",
        block == grammar::tissue_block
            ? "remove it, unless label " + std::to_string(at) + " of the segmentation is meant to be a tissue of its own"
            : std::string("remove it, or give it the position meant"));
    if (kept >= 0)
      out_->kept_at(kept).related.push_back({earlier.begin, earlier.end, std::string("the ") + kind + " " + number +
                                                                             " block",
                                             {}, 0, 0, 0});
    break;
  }
  openings.push_back(open_);
}
