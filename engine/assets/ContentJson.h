// Parsing the text of a content file: the one place where the JSON library's parse failures become our
// ContentError, so every reader of content reports a damaged file the same way.
#pragma once

#include "engine/core/Field.h"

#include <string_view>

namespace engine {

// The JSON of `text` (comments allowed, as in every content file). `source` names the text in the error
// (a display path such as "content/ui/Menu.asset.json"). ContentError "<source>: malformed JSON: <where
// and what>" for a syntax error or a number beyond a double's range, never a library exception.
Json ParseContentJson(std::string_view text, std::string_view source);

} // namespace engine
