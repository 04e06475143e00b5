#pragma once
// Synthesizes the game's sounds from text (content/sound/*.txt):
//
//   sound NAME     an effect: wave, envelope, pitch and its slide, vibrato,
//                  arpeggio, volume (in the spirit of sfxr)
//   music NAME     a score: tempo, and channels (pulse, triangle, noise) of
//                  note steps such as "| C4 - E4 - . . G4 - |"
//
// docs/content-formats.md describes the format. Clips are mono, 16-bit,
// 44100 Hz. Every fault is reported at load as "file:line: what is wrong";
// a clip's samples are rendered the first time they are asked for.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/assets.h"

namespace kestrin {

class Content;

class SoundSynth {
 public:
  static constexpr int kSampleRate = 44100;

  struct Source {
    std::string file;  // as shown in messages, e.g. "content/sound/shots.txt"
    std::string text;
  };

  // The AssetLoader for the "sound" folder: every *.txt below it, in name order.
  static void LoadFolder(const std::filesystem::path& folder, const std::string& shown, Content& content,
                         std::vector<std::string>& errors);

  static std::vector<AudioClip> Read(const std::vector<Source>& sources, std::vector<std::string>& errors);

  // True for a clip made from a "music" block (it follows the music volume).
  static bool IsMusic(const std::string& clip_name);

  // "A4" -> 440 Hz; "C#3", "Eb5" likewise. Negative when not a note name.
  static double NoteFrequency(const std::string& name);
};

}  // namespace kestrin
