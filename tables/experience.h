#pragma once

#include <string>
#include <vector>

namespace quillmark {

// The experience box's lines for a character at `level`: the total experience of the level, what
// is still needed to reach the next, and the total of the next. Level 31, the highest, has one
// line; levels outside 1 to 31 have none.
std::vector<std::string> experienceLines(int level);

} // namespace quillmark
