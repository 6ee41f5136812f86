#pragma once

#include <QString>
#include <QStringView>

namespace quillmark {

// The text a browser shows for `html`, line by line, as far as a plan needs it: tags go; a line
// break, a paragraph, a table row, a list item and the like end a line; the cells of a table row
// are parted by " | "; runs of blanks and line ends in the source are one blank (but kept as they
// are inside <pre>); entities such as &nbsp;, &amp; and &#233; become their characters; what
// <script>, <style> and <head> hold, and comments, are left out. One pass over the text: the
// time taken grows with its length alone, whatever its shape.
QString htmlToText(QStringView html);

} // namespace quillmark
