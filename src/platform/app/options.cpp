#include "platform/app/options.h"

#include <charconv>
#include <cmath>

namespace kestrin {

const char* UsageText() {
  return "Usage: kestrin [options]\n"
         "  --headless          run without a window or sound device\n"
         "  --frames N          stop after N frames\n"
         "  --frame-time S      seconds per frame in headless runs (default 1/60)\n"
         "  --seed S            seed of the gameplay random numbers\n"
         "  --data-dir DIR      where the saved high score and settings live\n"
         "  --content DIR       play another content folder\n"
         "  --scene NAME        start in this scene instead of the first\n"
         "  --input FILE        frame-stamped key and pointer events to play back\n"
         "  --dump FILE         write the live scene as JSON when the run ends\n"
         "  --screenshot FILE   write the last frame as a PNG when the run ends\n"
         "  --validate          check all content, report every error, and exit\n"
         "  --ad-latency S      seconds an advertisement takes to load (default 0.25)\n"
         "  --ad-fill F         chance, 0 to 1, that a load gets an advertisement (default 1)\n"
         "  --ad-show-failure F chance, 0 to 1, that showing a rewarded ad fails (default 0)\n"
         "  --ad-length S       seconds a rewarded ad runs before it earns the reward (default 3)\n"
         "  --ad-close-after S  the viewer closes every full-screen ad after S seconds\n"
         "                      (less than --ad-length: an early close; default: never)\n"
         "  --help              show this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--validate") {
      o.validate = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      long long n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
        error = "--frames expects a whole number of frames, not '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--frame-time") {
      if (!value(v)) return std::nullopt;
      float s = 0.0f;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
      if (ec != std::errc() || p != v.data() + v.size() || !(s > 0.0f) || s > 1.0f) {
        error = "--frame-time expects seconds between 0 and 1, not '" + v + "'";
        return std::nullopt;
      }
      o.frame_time = s;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      std::uint64_t s = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
      if (ec != std::errc() || p != v.data() + v.size()) {
        error = "--seed expects a whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--ad-latency" || a == "--ad-fill" || a == "--ad-show-failure" ||
               a == "--ad-length" || a == "--ad-close-after") {
      if (!value(v)) return std::nullopt;
      float f = 0.0f;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
      const bool chance = a == "--ad-fill" || a == "--ad-show-failure";
      const bool ok = ec == std::errc() && p == v.data() + v.size() && std::isfinite(f) && f >= 0.0f &&
                      (!chance || f <= 1.0f) && (chance || f <= 3600.0f);
      if (!ok) {
        error = a + (chance ? " expects a chance between 0 and 1, not '"
                            : " expects seconds between 0 and 3600, not '") + v + "'";
        return std::nullopt;
      }
      if (a == "--ad-latency") o.ads.latency = f;
      if (a == "--ad-fill") o.ads.fill = f;
      if (a == "--ad-show-failure") o.ads.show_failure = f;
      if (a == "--ad-length") o.ads.rewarded_seconds = f;
      if (a == "--ad-close-after") o.ads.close_after = f;
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(o.content_dir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.input_file)) return std::nullopt;
    } else if (a == "--dump") {
      if (!value(o.dump_file)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot_file)) return std::nullopt;
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace kestrin
