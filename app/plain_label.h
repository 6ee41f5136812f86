#pragma once

#include <QLabel>
#include <QStaticText>
#include <vector>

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

// A word-wrapped label of plain text that keeps the sizes it has worked out for its text. QLabel
// lays its whole text out again for each height it is asked for, and a window's layout asks a
// word-wrapped label for its height at the same width several times in each pass, and again in
// the next pass though neither its text nor its width changed.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget *parent = nullptr);
    explicit WrappedLabel(const QString &text, QWidget *parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    // What QLabel's sizes are worked out from, besides the width asked about.
    struct Look {
        QString text;
        QFont font;
        int margin = 0;
        int indent = 0;
        int alignment = 0;
        bool wordWrap = false;
        int textFormat = 0;
        QMargins contents;
        int frame = 0;
        bool buddy = false;
        QSize least;
        int widest = 0;
        bool operator==(const Look &) const = default;
    };
    struct Sizes {
        Look look;
        QSize hint;
        QSize least;
        std::vector<std::pair<int, int>> heights; // width, height
    };
    // The sizes kept for the label as it now looks: made, or found among the looks kept.
    Sizes &sizes() const;

    mutable std::vector<Sizes> m_sizes; // the most recent look first
};

} // namespace quillmark
