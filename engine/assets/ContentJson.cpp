// Parsing content text into JSON, with library errors turned into ContentError.
#include "engine/assets/ContentJson.h"

#include "engine/core/ContentError.h"

#include <string>

namespace engine {

Json ParseContentJson(std::string_view text, std::string_view source) {
    try {
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::exception& error) {
        // Not only parse_error: a number beyond a double's range ("1e999") is an out_of_range. The
        // library's text starts with "[json.exception.parse_error.101] "; the rest says where and what.
        std::string what = error.what();
        if (const std::size_t close = what.find("] ");
            !what.empty() && what.front() == '[' && close != what.npos) {
            what.erase(0, close + 2);
        }
        throw ContentError(std::string(source) + ": malformed JSON: " + what);
    }
}

} // namespace engine
