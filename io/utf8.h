#pragma once

#include <QString>
#include <string_view>

namespace quillmark {

// The one bridge from the texts of the tables, the catalogue and the plan (UTF-8 in
// std::string_view) to Qt's strings.
inline QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace quillmark
