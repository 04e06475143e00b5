#pragma once
// LevelLoader turns one level text into a LevelDescriptor.
//
// The four level texts (dynamic, static top, static bottom: "spawner texts";
// and pinpoint) share one line format:
//   # comment            only when "#" is the very first character
//   area_7               a header: anywhere on the line, first match counts
//   12: pellun, vessik   spawner entry: segment -> kinds
//   1.5,230: brumel      pinpoint entry: x,y -> kinds
// Lines are cut at "\r\n", "\r" and "\n". Blank lines are skipped. Lines
// before the first header belong to area 1, so every descriptor has an area 1
// table. An item that is not a keyword logs "WARNING!!! Unknown enemy type "
// and the item, and is left out of its list.
//
// Broken texts (a key that does not parse, a repeated key within an area, a
// repeated area, an over-long line) are content errors, reported as
// "path:line: what is wrong". Parsing never fails: the broken line is left
// out (the first entry of a repeated key and the first block of a repeated
// area win), so even a broken text gives a descriptor with area 1. The game
// refuses to start on errors because content validation runs Validate first.
//
// Guarantees: one pass over the text; the loader never throws on content
// and never crashes on any input (there is a fuzz target for it).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_descriptor.h"
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class Content;

// A component on the map scroller's object; the scroller calls load once per
// level text when the level starts and takes `ld` after each call.
class LevelLoader : public Component {
 public:
  static void Bind(Binding<LevelLoader>& /*binding*/) {}  // nothing for the content to set

  struct ParseResult {
    LevelDescriptor descriptor;
    std::vector<std::string> errors;  // "path:line: what is wrong", in line order
    // The unknown-kind lines, in line order, as "path:line: WARNING!!! ...".
    std::vector<std::string> warnings;
    // Every item of every entry kept in the descriptor, in line order, with
    // the area it belongs to (for checks against the spawners' templates).
    struct Mention {
      int line = 0;
      int area = 0;
      SpawnStruct::EnemyType kind{};
    };
    std::vector<Mention> mentions;
  };

  // Longest line, other than a comment, that is read. The standard regular
  // expressions recurse once per matched character and go quadratic on long
  // runs of digits, so an unbounded line could exhaust the stack.
  static constexpr std::size_t kMaxLineLength = 1024;

  // Parses `text` as a pinpoint text (`is_pinpoint`) or a spawner text.
  // `path` only names the text in error messages. Pure: writes no log.
  static ParseResult Parse(std::string_view text, bool is_pinpoint, std::string_view path);

  // Every content error of `text`: the format errors of Parse and, for the
  // pinpoint text, the requirements of the map scroller: within an area no
  // two y values round to the same hundredth, coordinates in hundredths fit
  // an int, and each entry's first recognised item is a kind (0..20).
  static std::vector<std::string> Validate(std::string_view text, bool is_pinpoint, std::string_view path);

  // The content check behind --validate and the start of the game: every
  // text under levels/ is validated, as a pinpoint text when its file name
  // starts with "pinpoint", else as a spawner text. Unknown kinds become
  // warnings.
  // Whether a content text name is a level text (under levels/), and
  // whether a level text is the pinpoint text (its file name starts with
  // "pinpoint").
  static bool IsLevelText(std::string_view name);
  static bool IsPinpointText(std::string_view name);
  static void ValidateLevelTexts(const Content& content, std::vector<std::string>& errors,
                                 std::vector<std::string>& warnings);
  // --validate: the timed lists of the spawner texts (levels/*.txt other
  // than pinpoint*) that name a kind without an aggression row, or `clear`
  // with other kinds. Warnings only; the game runs them as DynamicSpawner
  // (spawning/dynamic_spawner.h) describes.
  static void ValidateSpawnLists(const Content& content, std::vector<std::string>& warnings);

  // Replaces `ld` with the descriptor of `level_descriptor` and writes the
  // warnings (and any format errors, named by the text's content path) to
  // the log, in line order.
  void load(const TextAsset& level_descriptor, bool is_pinpoint);

  // The descriptor built by the most recent load.
  LevelDescriptor ld;
};

}  // namespace kestrin
