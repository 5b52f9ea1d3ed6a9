/*
 * Turns the command line into Options in one pass from left to right. Flags set their field
 * directly, while other options consume the next argument through the value lambda; the first bad
 * argument ends the parse with a message in error. Only after the loop are the environment clock
 * and the default frame count filled in, because both depend on what the arguments left unset.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdlib>

namespace tobbin::app {
namespace {
// Accepts a string only if the number uses all of it: "12x" stops at the x and fails, as do an
// empty string and a value too large for int. On failure out may still have changed, so callers
// must drop it.
bool toInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

std::string usage() {
    return "usage: tobbinvale [--headless --frames N] [--scene NAME] [--size WxH] [--input FILE]\n"
           "                  [--screenshot FILE.png] [--dump FILE.json] [--log FILE] [--bench]\n"
           "                  [--audio-out FILE.wav] [--data-dir DIR] [--seed N]\n"
           "                  [--clock YYYY-MM-DDTHH:MM[:SS]]\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option. It is taken
        // as it stands: "--scene --bench" names a scene "--bench".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--bench")
            o.bench = true;
        else if (a == "--strict")
            o.strict = true;
        else if (a == "--types") {
            if (!value(o.types))
                return std::nullopt;
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v) || !toInt(v, o.frames) || o.frames < 0) {
                // value() may already have set the more exact "needs a value" message; keep that
                // one.
                if (error.empty())
                    error = "--frames needs a number of frames";
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v))
                return std::nullopt;
            auto x = v.find('x');
            // "1280x720" splits at index 4 into "1280" and "720". With "1280x" the height is
            // empty, so toInt refuses it.
            if (x == std::string::npos || !toInt(v.substr(0, x), o.width) ||
                !toInt(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
                error = "--size needs WIDTHxHEIGHT, for example 1280x720";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(o.scene))
                return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.input))
                return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot))
                return std::nullopt;
        } else if (a == "--dump") {
            if (!value(o.dump))
                return std::nullopt;
        } else if (a == "--audio-out") {
            if (!value(o.audioOut))
                return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.log))
                return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return std::nullopt;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v))
                return std::nullopt;
            // Parsing into an unsigned type refuses a minus sign, so "-1" is an error and does not
            // wrap round to a huge seed.
            auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--clock") {
            if (!value(v))
                return std::nullopt;
            if (!(o.clock = DateTime::parse(v, error))) {
                error = "--clock: " + error;
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    // The variable is parsed only when --clock gave nothing, so a malformed one cannot fail a run
    // that names its clock.
    if (const char* env = std::getenv("TOBBIN_CLOCK"); env && !o.clock) {
        if (!(o.clock = DateTime::parse(env, error))) {
            error = "TOBBIN_CLOCK: " + error;
            return std::nullopt;
        }
    }
    // -1 means that --frames was not given. An explicit 0 stays 0, and a headless run without the
    // option gets one frame.
    if (o.headless && o.frames < 0)
        o.frames = 1;
    return o;
}

} // namespace tobbin::app
