/*
 * Turns level texts into area tables and checks level content. TextParser reads a text line by
 * line, fills one open table and hands it to the descriptor at the next change of area, while each
 * complaint goes to a Diagnostics that counts it and may keep or forward it. Parse, Validate and
 * load run this same parser and differ in what they do with the complaints; Validate also collects
 * pinpoint records and holds them against the map scroller's needs. The two content checks pick
 * texts by name and build on Validate and Parse.
 */
#include "level/level_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
// GCC 12 reports false "may be used uninitialized" warnings inside <regex>
// when sanitizers are on.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
#include <utility>

#include "platform/content/text_files.h"
#include "platform/core/numbers.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin {
namespace {

constexpr std::string_view kUnknownKindWarning = "WARNING!!! Unknown enemy type ";
// Holds no line ends, since Run has already cut the text there.
constexpr std::string_view kBlanks = " \t\v\f";

// Compiled once, on the first call, because building a std::regex for each line would be costly.
const std::regex& HeaderPattern() {
  static const std::regex pattern("area_(\\d+)");
  return pattern;
}

// Wants digits, a colon, exactly one space and a word character, anywhere in the line. It only
// decides that a line is an entry; ParseSegmentEntry cuts out the key itself.
const std::regex& EntryPattern() {
  static const std::regex pattern("(\\d+)\\: (\\w+)");
  return pattern;
}

// Returns a view into `s`, so the result lives only as long as the text behind it. Nothing but
// blanks gives an empty view.
std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

enum class NumberParse { ok, malformed, out_of_range };

// from_chars reads a leading '-' but not a '+': drop a '+' sign (only a
// single sign of either kind is allowed, so "+-1" stays malformed).
std::string_view WithoutPlus(std::string_view s) {
  // "+12" becomes "12"; "++1" becomes "+1", which the digit check then refuses.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

// The number after its '-' sign, if any.
std::string_view Unsigned(std::string_view s) { return (!s.empty() && s.front() == '-') ? s.substr(1) : s; }

// An integer with blanks around it and an optional sign: " -12 ".
NumberParse ParseInt(std::string_view text, int& value) {
  const std::string_view s = WithoutPlus(Trim(text));
  // Checking the digits first tells a malformed number from one that is merely too large:
  // "99999999999" passes here and from_chars then reports it as out of range.
  if (!AllDigits(Unsigned(s))) return NumberParse::malformed;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) return NumberParse::out_of_range;
  if (ec != std::errc() || end != s.data() + s.size()) return NumberParse::malformed;
  return NumberParse::ok;
}

// A decimal number with blanks around it: " -1.5 ", "230", ".25", "3.".
// No exponent, no "inf" or "nan"; read as the nearest float.
NumberParse ParseDecimal(std::string_view text, float& value) {
  const std::string_view s = WithoutPlus(Trim(text));
  const std::string_view body = Unsigned(s);
  // Without a dot the whole body lands in `whole`. "-1.5" splits into "1" and "5"; "1.2.3" leaves
  // "2.3" as its fraction and fails the digit check.
  const std::size_t dot = body.find('.');
  const std::string_view whole = body.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
  const bool whole_ok = whole.empty() || AllDigits(whole);
  const bool fraction_ok = fraction.empty() || AllDigits(fraction);
  // Either side of the dot may be empty, but not both, so "." and an empty text are malformed.
  if (!whole_ok || !fraction_ok || (whole.empty() && fraction.empty())) {
    return NumberParse::malformed;
  }
  const auto [end, ec] = ReadNumber(s.data(), s.data() + s.size(), value, NumberStyle::fixed);
  if (ec == std::errc::result_out_of_range) return NumberParse::out_of_range;
  if (ec != std::errc() || end != s.data() + s.size()) return NumberParse::malformed;
  return NumberParse::ok;
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// A line that looks like a comment but has blanks before its "#".
std::string CommentHint(std::string_view line) {
  // A line such as " # 3: pellun" passes for an entry, fails on its key " # 3" and then gets this
  // hint added to the error.
  const std::string_view t = Trim(line);
  if (!t.empty() && t.front() == '#') return "; a comment needs \"#\" as its first character";
  return {};
}

struct Diagnostic {
  int line = 0;
  bool is_error = false;
  std::string text;  // the message (errors) or the whole log line (warnings)
};

// The diagnostics of one pass over a text: the first `keep` errors and the
// first `keep` warnings, and how many of each there were, so a huge broken
// text does not fill the memory with messages nobody reads.
struct Diagnostics {
  explicit Diagnostics(std::size_t keep_each = std::numeric_limits<std::size_t>::max()) : keep(keep_each) {}
  void Add(int line, bool is_error, std::string text) {
    // Errors and warnings are counted apart, so a flood of one does not use up the room of the
    // other.
    std::size_t& count = is_error ? errors : warnings;
    // Runs before the limit is applied and before `text` is moved away below, so even a `keep` of
    // 0 shows each diagnostic to `on_add`.
    if (on_add) on_add({line, is_error, text});
    // The count goes on rising past `keep`, which lets callers work out how many messages were
    // left out.
    if (count++ < keep) kept.push_back({line, is_error, std::move(text)});
  }
  std::size_t keep;
  std::function<void(const Diagnostic&)> on_add;  // sees every one, as it comes
  std::vector<Diagnostic> kept;
  std::size_t errors = 0;
  std::size_t warnings = 0;
};

// One pinpoint entry as stored, for the checks that Validate adds.
struct PinpointRecord {
  int line = 0;
  int block = 0;  // which area block the entry sits in
  // Views into the parsed text, which must outlive the record.
  std::string_view x_text;
  std::string_view y_text;
  PinpointKey key;
  SharedEnemyTypeList kinds;
};

// Good for one text only: Run moves the descriptor out at its end. The diagnostics, records and
// mentions it is given are borrowed and must outlive the run.
class TextParser {
 public:
  TextParser(bool is_pinpoint, Diagnostics& diagnostics, std::vector<PinpointRecord>* records)
      : is_pinpoint_(is_pinpoint), diagnostics_(diagnostics), records_(records) {}

  // Where the kept entries' items are listed (null: nowhere).
  std::vector<LevelLoader::ParseResult::Mention>* mentions = nullptr;

  LevelDescriptor Run(std::string_view text) {
    std::size_t start = 0;
    int line_number = 0;
    while (true) {
      std::size_t end = start;
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
      // The number rises for blank and comment lines too, so messages match the lines of the text.
      ParseLine(text.substr(start, end - start), ++line_number);
      // Tested after parsing, so a last line without a line end is still read.
      if (end == text.size()) break;
      // Steps over "\r\n" as one line end: in "a\r\nb" the first line ends at index 1 and the next
      // starts at 3.
      start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    // The last block has no later header to close it. In a text without headers this call alone
    // files the area 1 table.
    CloseArea(line_number);
    return std::move(ld_);
  }

 private:
  void Error(int line, std::string message) { diagnostics_.Add(line, true, std::move(message)); }

  void ParseLine(std::string_view line, int number) {
    if (!line.empty() && line.front() == '#') return;
    if (Trim(line).empty()) return;
    // Stands ahead of both regex searches because it bounds their recursion.
    if (line.size() > LevelLoader::kMaxLineLength) {
      Error(number, "line is " + std::to_string(line.size()) + " characters long; the limit is " +
                        std::to_string(LevelLoader::kMaxLineLength));
      return;
    }
    std::cmatch match;
    // Headers are looked for before entries, so "12: area_3" opens area 3 and its key is never
    // read.
    if (std::regex_search(line.data(), line.data() + line.size(), match, HeaderPattern())) {
      const std::string_view digits(match[1].first, static_cast<std::size_t>(match[1].length()));
      int area = 0;
      // The pattern matched digits only, so the failure left is overflow. The open area then stays
      // open and takes the entries that follow.
      if (ParseInt(digits, area) != NumberParse::ok) {
        Error(number, "area number " + Quoted(digits) + " is out of range");
        return;
      }
      // A header naming the open area changes nothing; a leading "area_1" simply continues the
      // implicit area 1.
      if (area != current_area_) OpenArea(area, number);
      return;
    }
    // In a pinpoint text a remaining line that is no entry is an error; in a spawner text a line
    // without the entry pattern is skipped silently.
    if (is_pinpoint_) {
      ParsePinpointEntry(line, number);
    } else if (std::regex_search(line.data(), line.data() + line.size(), EntryPattern())) {
      ParseSegmentEntry(line, number);
    }
  }

  // Stores the open table and starts area `area` at the header on `line`.
  void OpenArea(int area, int line) {
    // Must come before `current_area_` changes, because CloseArea files the open table under that
    // number.
    CloseArea(line);
    if (const auto closed = closed_at_.find(area); closed != closed_at_.end()) {
      Error(line, "area " + std::to_string(area) + " appears again after its block was closed at line " +
                      std::to_string(closed->second));
    }
    current_area_ = area;
    // Rises for a repeated area as well, which keeps the records of its blocks apart in
    // CheckPinpointRecords.
    ++block_;
  }

  // A repeated area's block is dropped here: Insert keeps the first table.
  void CloseArea(int line) {
    if (is_pinpoint_) {
      ld_.Insert(current_area_, std::move(pinpoint_table_));
    } else {
      ld_.Insert(current_area_, std::move(segment_table_));
    }
    closed_at_.try_emplace(current_area_, line);
    // Needed whether or not Insert took the table: a refused one still holds its entries, which
    // would otherwise leak into the next area.
    segment_table_ = {};
    pinpoint_table_ = {};
    first_line_of_segment_.clear();
    first_line_of_pinpoint_.clear();
  }

  // The text between the first and second colon (or the end of the line).
  static std::string_view ItemList(std::string_view line, std::size_t first_colon) {
    // For "12: pellun: x" the result is " pellun"; ParseItems trims the blanks.
    const std::string_view rest = line.substr(first_colon + 1);
    return rest.substr(0, rest.find(':'));
  }

  // The result is never null, but it is empty when no item is recognised, and the entry is still
  // kept.
  SharedEnemyTypeList ParseItems(std::string_view items, int line) {
    auto kinds = std::make_shared<EnemyTypeList>();
    while (true) {
      const std::size_t comma = items.find(',');
      const std::string_view item = Trim(items.substr(0, comma));
      if (const auto type = EnemyTypeFromKeyword(item)) {
        kinds->push_back(*type);
      } else {
        diagnostics_.Add(line, false, std::string(kUnknownKindWarning) + std::string(item));
      }
      // Tested after the item is handled, so whatever follows the last comma is read too:
      // "pellun," gives "pellun" and an empty item.
      if (comma == std::string_view::npos) break;
      items.remove_prefix(comma + 1);
    }
    return kinds;
  }

  void Mention(const EnemyTypeList& kinds, int line) {
    if (!mentions) return;
    for (SpawnStruct::EnemyType kind : kinds) mentions->push_back({line, current_area_, kind});
  }

  void ParseSegmentEntry(std::string_view line, int number) {
    const std::size_t colon = line.find(':');  // present: the entry pattern holds one
    const std::string_view key_text = line.substr(0, colon);
    int segment = 0;
    switch (ParseInt(key_text, segment)) {
      case NumberParse::ok:
        break;
      case NumberParse::malformed:
        Error(number, "segment key " + Quoted(key_text) + " is not an integer" + CommentHint(line));
        return;
      case NumberParse::out_of_range:
        Error(number, "segment key " + Quoted(key_text) + " is out of range");
        return;
    }
    // Comes before the repeat check, so a repeated entry still gets its unknown-kind warnings.
    SharedEnemyTypeList kinds = ParseItems(ItemList(line, colon), number);
    const auto [first, added] = first_line_of_segment_.try_emplace(segment, number);
    if (!added) {
      Error(number, "segment " + std::to_string(segment) + " repeats the entry at line " +
                        std::to_string(first->second) + " in area " + std::to_string(current_area_));
      return;
    }
    // Must precede the move below, which empties `kinds`.
    Mention(*kinds, number);
    segment_table_.emplace(segment, std::move(kinds));
  }

  void ParsePinpointEntry(std::string_view line, int number) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      Error(number, "pinpoint entry has no colon" + CommentHint(line));
      return;
    }
    const std::string_view key_text = line.substr(0, colon);
    const std::size_t comma = key_text.find(',');
    const std::string_view x_text = key_text.substr(0, comma);
    const std::string_view after_x =
        comma == std::string_view::npos ? std::string_view{} : key_text.substr(comma + 1);
    // A second comma ends the y, so "1.5,230,9" is read as x 1.5 and y 230.
    const std::string_view y_text = after_x.substr(0, after_x.find(','));
    PinpointKey key;
    const NumberParse x_parse = ParseDecimal(x_text, key.x);
    const NumberParse y_parse =
        comma == std::string_view::npos ? NumberParse::malformed : ParseDecimal(y_text, key.y);
    // Both numbers are parsed before either is judged, and malformed goes ahead of out of range,
    // so a bad key gives one message.
    if (x_parse == NumberParse::malformed || y_parse == NumberParse::malformed) {
      Error(number,
            "pinpoint key " + Quoted(Trim(key_text)) + " is not two numbers \"x,y\"" + CommentHint(line));
      return;
    }
    if (x_parse == NumberParse::out_of_range || y_parse == NumberParse::out_of_range) {
      Error(number, "pinpoint key " + Quoted(Trim(key_text)) + " is out of range");
      return;
    }
    SharedEnemyTypeList kinds = ParseItems(ItemList(line, colon), number);
    const auto [first, added] = first_line_of_pinpoint_.try_emplace(key, number);
    if (!added) {
      Error(number, "pinpoint key " + Quoted(Trim(key_text)) + " repeats the entry at line " +
                        std::to_string(first->second) + " in area " + std::to_string(current_area_));
      return;
    }
    if (records_ != nullptr) {
      // Shares the list with the table instead of copying it.
      records_->push_back({number, block_, Trim(x_text), Trim(y_text), key, kinds});
    }
    Mention(*kinds, number);
    pinpoint_table_.emplace(key, std::move(kinds));
  }

  const bool is_pinpoint_;
  Diagnostics& diagnostics_;
  std::vector<PinpointRecord>* records_;

  LevelDescriptor ld_;
  int current_area_ = 1;
  int block_ = 0;
  SegmentTable segment_table_;
  PinpointTable pinpoint_table_;
  std::map<int, int> first_line_of_segment_;  // within the open table
  std::map<PinpointKey, int> first_line_of_pinpoint_;
  std::map<int, int> closed_at_;  // area -> line of the header that closed it
};

std::string Located(std::string_view path, const Diagnostic& d) {
  return std::string(path) + ":" + std::to_string(d.line) + ": " + d.text;
}

// The nearest integer to value × 100 (halves to even, in float arithmetic,
// as the map scroller computes it), or nullopt when it does not fit an int.
std::optional<int> Hundredths(float value) {
  const float scaled = value * 100.0f;
  // The negated comparison refuses a NaN as well. The bound is 2^31, which a float holds exactly,
  // so any float that passes converts to an int without overflow.
  if (!(std::fabs(scaled) < 2147483648.0f)) return std::nullopt;
  // 0.125 scales to 12.5 and gives 12, the even neighbour; 0.375 scales to 37.5 and gives 38.
  return static_cast<int>(std::nearbyint(scaled));
}

// The requirements that the map scroller puts on a pinpoint table.
void CheckPinpointRecords(const std::vector<PinpointRecord>& records, Diagnostics& diagnostics) {
  // Equal y values in different blocks do not clash, as the block is part of the key.
  std::map<std::pair<int, int>, int> line_of_hundredth;  // (block, y hundredths) -> line
  for (const PinpointRecord& r : records) {
    const auto x_hundredths = Hundredths(r.key.x);
    const auto y_hundredths = Hundredths(r.key.y);
    if (!x_hundredths) {
      diagnostics.Add(r.line, true,
                      "pinpoint x " + Quoted(r.x_text) + " is too large; its hundredths must fit an int");
    }
    if (!y_hundredths) {
      diagnostics.Add(r.line, true,
                      "pinpoint y " + Quoted(r.y_text) + " is too large; its hundredths must fit an int");
    } else {
      // 0.12 and 0.125 both come to 12 and so clash within one block.
      const auto [first, added] = line_of_hundredth.try_emplace({r.block, *y_hundredths}, r.line);
      if (!added) {
        diagnostics.Add(r.line, true,
                        "pinpoint y " + Quoted(r.y_text) +
                            " rounds to the same hundredth as the entry at line " +
                            std::to_string(first->second));
      }
    }
    // Also guards the front() below, which needs a list that is not empty.
    if (r.kinds->empty()) {
      diagnostics.Add(r.line, true, "pinpoint entry has no recognised item; its first item must be a kind");
    } else if (!IsSpawnableKind(r.kinds->front())) {
      diagnostics.Add(r.line, true,
                      "pinpoint entry starts with directive " + Quoted(EnemyTypeName(r.kinds->front())) +
                          "; its first item must be a kind");
    }
  }
}

}  // namespace

LevelLoader::ParseResult LevelLoader::Parse(std::string_view text, bool is_pinpoint, std::string_view path) {
  Diagnostics diagnostics(kErrorsShownPerFile);
  ParseResult result;
  TextParser parser(is_pinpoint, diagnostics, nullptr);
  parser.mentions = &result.mentions;
  result.descriptor = parser.Run(text);
  // One pass adds its diagnostics in line order, and splitting them keeps that order in both
  // lists.
  for (const Diagnostic& d : diagnostics.kept) {
    (d.is_error ? result.errors : result.warnings).push_back(Located(path, d));
  }
  const std::string file(path);
  // The counts cover all errors found, the list only those kept; the difference goes into one
  // closing line.
  if (diagnostics.errors > result.errors.size()) {
    result.errors.push_back(MoreErrorsLine(file, diagnostics.errors - result.errors.size()));
  }
  if (diagnostics.warnings > result.warnings.size()) {
    result.warnings.push_back(MoreErrorsLine(file, diagnostics.warnings - result.warnings.size()));
  }
  return result;
}

std::vector<std::string> LevelLoader::Validate(std::string_view text, bool is_pinpoint,
                                               std::string_view path) {
  // Each pass keeps its first errors in line order; merged, the first of
  // both are the first of the text.
  Diagnostics format(kErrorsShownPerFile);
  Diagnostics requirements(kErrorsShownPerFile);
  std::vector<PinpointRecord> records;
  // Only a pinpoint text fills `records`; for a spawner text the second check has nothing to do.
  TextParser(is_pinpoint, format, &records).Run(text);
  CheckPinpointRecords(records, requirements);
  std::vector<Diagnostic> kept;
  for (Diagnostics* pass : {&format, &requirements}) {
    // `format` also keeps unknown-kind warnings, which are passed over here and are not part of
    // the total below.
    for (Diagnostic& d : pass->kept) {
      if (d.is_error) kept.push_back(std::move(d));
    }
  }
  // Stable, so that several errors of one entry stay in the order they were found: x, then y, then
  // its items.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  std::vector<std::string> errors;
  for (const Diagnostic& d : kept) {
    // The two passes together can keep twice the limit; what is cut here still counts in `total`.
    if (errors.size() == kErrorsShownPerFile) break;
    errors.push_back(Located(path, d));
  }
  const std::size_t total = format.errors + requirements.errors;
  if (total > errors.size()) errors.push_back(MoreErrorsLine(std::string(path), total - errors.size()));
  return errors;
}

bool LevelLoader::IsLevelText(std::string_view name) { return name.starts_with("levels/"); }

// Looks at the file name alone, so a folder called "pinpoint" does not make its texts pinpoint
// texts.
bool LevelLoader::IsPinpointText(std::string_view name) {
  return std::filesystem::path(name).filename().string().starts_with("pinpoint");
}

void LevelLoader::ValidateLevelTexts(const Content& content, std::vector<std::string>& errors,
                                     std::vector<std::string>& warnings) {
  for (const auto& [name, asset] : content.texts()) {
    if (!IsLevelText(name)) continue;
    const bool is_pinpoint = IsPinpointText(name);
    const std::string path = asset->shown_file();
    // Validate gives errors only, so the text is parsed a second time for its warnings. The errors
    // of that second parse are ignored, as Validate has already reported them.
    for (std::string& e : Validate(asset->text, is_pinpoint, path)) errors.push_back(std::move(e));
    for (std::string& w : Parse(asset->text, is_pinpoint, path).warnings) {
      warnings.push_back(std::move(w));
    }
  }
}

void LevelLoader::load(const TextAsset& level_descriptor, bool is_pinpoint) {
  // Logged as found, not collected: a broken text's lines can be many.
  const std::string path = level_descriptor.shown_file();
  Diagnostics diagnostics(0);
  // Errors are logged with path and line, warnings as their bare text. The lambda refers to
  // `path`, which must outlive the run.
  diagnostics.on_add = [&path](const Diagnostic& d) { Log::Write(d.is_error ? Located(path, d) : d.text); };
  ld = TextParser(is_pinpoint, diagnostics, nullptr).Run(level_descriptor.text);
}

void LevelLoader::ValidateSpawnLists(const Content& content, std::vector<std::string>& warnings) {
  for (const auto& [name, text] : content.texts()) {
    if (!LevelLoader::IsLevelText(name) || LevelLoader::IsPinpointText(name)) continue;
    // Format errors are not reported here; broken and repeated entries are already absent from the
    // descriptor.
    const LevelLoader::ParseResult parsed = LevelLoader::Parse(text->text, false, text->shown_file());
    for (const auto& [area, table] : parsed.descriptor.data) {
      for (const auto& [segment, kinds] : table) {
        if (!kinds) continue;
        const std::string where = text->shown_file() + ": area " + std::to_string(area) + ", segment " +
                                  std::to_string(segment) + ": ";
        const bool has_clear = std::find(kinds->begin(), kinds->end(), SpawnStruct::clear) != kinds->end();
        if (has_clear && kinds->size() > 1) {
          warnings.push_back(where +
                             "\"clear\" shares its list with other kinds; drawing it spawns "
                             "nothing that time (a list of \"clear\" alone silences the spawner)");
        }
        // Starts empty for each segment: a kind listed three times in one segment warns once, and
        // warns again in another segment.
        std::vector<SpawnStruct::EnemyType> reported;
        for (SpawnStruct::EnemyType kind : *kinds) {
          // `clear` has its own check above, so it is not also reported for lacking a row.
          if (kind == SpawnStruct::clear || DynamicSpawner::GroupSize(kind, 0)) continue;
          if (std::find(reported.begin(), reported.end(), kind) != reported.end()) continue;
          reported.push_back(kind);
          warnings.push_back(where + "\"" + EnemyTypeName(kind) +
                             "\" has no aggression row; it spawns one at a time");
        }
      }
    }
  }
}

}  // namespace kestrin
