#pragma once

#include <QLabel>
#include <QStaticText>

namespace quillmark {

// A label of one line of plain text that keeps its laid-out text between paints. The window's
// labels are repainted on every research step (a count, a level, a row's colour), and laying the
// text out again each time is most of what such a repaint costs.
class PlainLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStaticText m_static;
    QString m_laidOut;
    QFont m_laidOutFont;
};

} // namespace quillmark
