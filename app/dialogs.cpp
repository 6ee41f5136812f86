#include "app/dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>

namespace quillmark::dialogs {
namespace {

const QString kTitle = QStringLiteral("Quillmark");

struct Seam {
    bool enabled = false;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> texts;
    bool showFileDialogs = false;
    std::deque<std::optional<int>> choices;
    std::deque<std::optional<QString>> pickedFiles;
    std::vector<Shown> shown;
};

Seam &seam()
{
    static Seam s;
    return s;
}

QString forDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A message box as the game's own are: text-only buttons, each line of the text on one line of
// the box as far as the screen allows, and never so narrow that the window manager has to
// shorten the title.
class Box : public QMessageBox {
public:
    Box(Icon icon, const QString &text, StandardButtons buttons, QWidget *parent)
        : QMessageBox(icon, kTitle, QString(), buttons, parent)
    {
        setTextFormat(Qt::PlainText);
        setText(forDisplay(text));
        for (QAbstractButton *button : this->buttons())
            button->setIcon(QIcon());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        fit();
    }
    bool event(QEvent *event) override
    {
        // QMessageBox sizes itself again on every layout request, wrapping at about 500 pixels.
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            fit();
        return handled;
    }

private:
    void fit()
    {
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label || !layout() || !isVisible())
            return;
        label->setWordWrap(false);
        layout()->activate();
        // What the box needs beside its text: margins, the icon, and at least the buttons.
        const int unwrapped = layout()->totalMinimumSize().width();
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        int textWidth = 0;
        for (const QString &line : lines)
            textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
        const int beside = std::max(0, unwrapped - textWidth);

        const QScreen *where = screen();
        const int most = where ? where->availableGeometry().width() - kScreenMargin : unwrapped;
        // A line of up to kWholeLine characters (a glossary entry, a row of a table) is never
        // broken while the screen has room for it; a longer one is a paragraph, wrapped at the
        // usual width rather than stretched across the screen.
        int widestWhole = 0;
        bool wrap = false;
        for (const QString &line : lines) {
            const int w = metrics.horizontalAdvance(line);
            if (line.size() <= kWholeLine && w + beside <= most)
                widestWhole = std::max(widestWhole, w);
            else
                wrap = true;
        }
        int width = wrap ? std::max(widestWhole + beside, kParagraphWidth) : unwrapped;

        // The title bar holds the window manager's buttons and, usually, a bolder font.
        QFont titleFont = font();
        titleFont.setBold(true);
        width = std::max(width, QFontMetrics(titleFont).horizontalAdvance(windowTitle()) +
                                    kTitleBarButtons);
        width = std::min(width, most);
        label->setWordWrap(wrap);
        layout()->activate();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        if (size() != QSize(width, height)) {
            setFixedSize(width, height);
            // Centred over the window again, and wholly on the screen.
            const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
            QRect placed(QPoint(), size());
            placed.moveCenter(over ? over->geometry().center()
                                   : (where ? where->availableGeometry().center() : pos()));
            if (where) {
                const QRect area = where->availableGeometry();
                placed.moveLeft(std::max(area.left(),
                                         std::min(placed.left(), area.x() + area.width() - width)));
                placed.moveTop(std::max(area.top(),
                                        std::min(placed.top(), area.y() + area.height() - height)));
            }
            move(placed.topLeft());
        }
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    static constexpr int kTitleBarButtons = 150;
    static constexpr int kScreenMargin = 16;
    static constexpr int kParagraphWidth = 500;
    static constexpr int kWholeLine = 120;
};

// The text input box, with text-only buttons like the message boxes.
class InputBox : public QInputDialog {
public:
    using QInputDialog::QInputDialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        for (QAbstractButton *button : findChildren<QAbstractButton *>())
            button->setIcon(QIcon());
        QInputDialog::showEvent(event);
    }
};

// A button whose access key clicks it at once. Qt shows a button chosen by its access key pressed
// for 100 ms before it clicks it: where the choice opens the next window (a file dialog), that
// is a tenth of a second of waiting for nothing.
class ClickAtOnce : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut &&
            !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
            auto *button = static_cast<QAbstractButton *>(watched);
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

Answer nextAnswer(Answer fallback)
{
    Seam &s = seam();
    if (s.answers.empty())
        return fallback;
    const Answer a = s.answers.front();
    s.answers.pop_front();
    return a;
}

// Qt's item views draw themselves whole whenever their window becomes active or inactive, for the
// colours of an inactive selection. Where the palette's inactive colours are its active ones,
// nothing would change: the event goes on to the viewport's children (an editor) as QWidget
// passes it on, and the view is left as it is.
class SameLookActiveOrNot : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
            return QObject::eventFilter(watched, event);
        auto *viewport = static_cast<QWidget *>(watched);
        const QWidget *view = viewport->parentWidget();
        if (!view || !view->palette().isEqual(QPalette::Active, QPalette::Inactive))
            return QObject::eventFilter(watched, event);
        for (QObject *child : viewport->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && widget->isVisible() && !widget->isWindow())
                QCoreApplication::sendEvent(widget, event);
        }
        return true;
    }
};

// The file dialog a window keeps, hidden rather than closed when it is done: QDialog closes its
// window, which destroys it, and the next opening then makes a new one, waiting for the X server
// twice while doing so, and paints into a new backing store. The platform's dialog (Windows'),
// which has no window of its own, is done as Qt does it.
class KeptFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void done(int result) override
    {
        QWindow *window = windowHandle();
        if (!window || !window->isVisible()) {
            QFileDialog::done(result);
            return;
        }
        setResult(result);
        hide(); // ends exec()
        // A closed window hands the keyboard back to the window it belongs to; a hidden one
        // leaves that to the platform, and not every platform does it.
        if (QGuiApplication::focusWindow() == window && window->transientParent())
            window->transientParent()->requestActivate();
        if (result == Accepted)
            emit accepted();
        else if (result == Rejected)
            emit rejected();
        emit finished(result);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // Installed again on each showing, in front of the views' own filters (installing a
        // filter twice keeps one); a view made since is included.
        for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
            view->viewport()->installEventFilter(m_sameLook);
        QFileDialog::showEvent(event);
    }

private:
    SameLookActiveOrNot *m_sameLook = new SameLookActiveOrNot(this);
};

template <typename T> std::optional<T> nextQueued(std::deque<std::optional<T>> &queue)
{
    std::optional<T> next;
    if (!queue.empty()) {
        next.swap(queue.front());
        queue.pop_front();
    }
    return next;
}

std::optional<QString> pickedFile(QWidget *parent, QFileDialog::AcceptMode mode,
                                  const QString &caption, const QString &start,
                                  const QString &filter, const QString &suffix)
{
    if (seam().enabled) {
        Seam &s = seam();
        s.shown.push_back({Shown::PickFile, caption, filter, QMessageBox::NoIcon, {}, start, {}});
        if (!s.showFileDialogs)
            return nextQueued(s.pickedFiles);
    }
    const bool save = mode == QFileDialog::AcceptSave;
    // A file dialog costs far more to make than to show again (its file system model, icons and
    // completer), so a window keeps the one it made for reading and the one for writing, and
    // makes it ready afresh each time. It is the platform's own dialog (on Windows with Desktop,
    // Documents and Downloads); under the tests' seam Qt's own, which a test can drive.
    const bool qtsOwn = seam().enabled;
    QWidget *owner = parent ? parent->window() : nullptr;
    const QString name = save ? QStringLiteral("SaveFileDialog") : QStringLiteral("OpenFileDialog");
    std::unique_ptr<QFileDialog> unowned;
    QFileDialog *dialog =
        owner ? owner->findChild<QFileDialog *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (dialog && dialog->testOption(QFileDialog::DontUseNativeDialog) != qtsOwn) {
        delete dialog; // the kind of dialog is chosen before it is first shown
        dialog = nullptr;
    }
    if (!dialog) {
        dialog = new KeptFileDialog(owner);
        if (!owner)
            unowned.reset(dialog);
        dialog->setObjectName(name);
        dialog->setOption(QFileDialog::DontUseNativeDialog, qtsOwn);
        dialog->setAcceptMode(mode);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    dialog->setWindowTitle(caption);
    // Setting the filter again, even the same one, sorts the folder's list again after the
    // dialog's first paint: the list, the side bar and the folder box would then be drawn twice.
    if (dialog->nameFilters() != QStringList{filter})
        dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(suffix);
    // A file to save is proposed in its folder, its name ready to be typed over; a file to open
    // starts with an empty name, whatever was picked the last time.
    dialog->setDirectory(save ? QFileInfo(start).absolutePath() : start);
    if (auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        typed->clear();
    if (save)
        dialog->selectFile(QFileInfo(start).fileName());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().front();
}

} // namespace

void information(QWidget *parent, const QString &text)
{
    if (seam().enabled) {
        seam().shown.push_back(
            {Shown::Information, kTitle, text, QMessageBox::NoIcon, QMessageBox::Ok, {}});
        nextAnswer(Answer::Ok);
        return;
    }
    Box box(QMessageBox::NoIcon, text, QMessageBox::Ok, parent);
    box.exec();
}

Answer question(QWidget *parent, const QString &text, bool withCancel)
{
    const QMessageBox::StandardButtons buttons =
        withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                   : QMessageBox::Yes | QMessageBox::No;
    const Answer closed = withCancel ? Answer::Cancel : Answer::No;
    if (seam().enabled) {
        seam().shown.push_back({Shown::Question, kTitle, text, QMessageBox::Question, buttons, {}});
        return nextAnswer(closed);
    }
    Box box(QMessageBox::Question, text, buttons, parent);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return closed;
    }
}

std::optional<QString> getText(QWidget *parent, const QString &title, const QString &prompt,
                               const QString &proposed)
{
    if (seam().enabled) {
        Seam &s = seam();
        s.shown.push_back({Shown::Input, title, prompt, QMessageBox::NoIcon,
                           QMessageBox::Ok | QMessageBox::Cancel, proposed});
        return nextQueued(s.texts);
    }
    // As QInputDialog::getText builds its box; the proposed text comes up selected.
    InputBox box(parent);
    box.setWindowTitle(title);
    box.setLabelText(forDisplay(prompt));
    box.setTextValue(proposed);
    box.setTextEchoMode(QLineEdit::Normal);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<int> choose(QWidget *parent, const QString &text, const QStringList &choices)
{
    if (seam().enabled) {
        Seam &s = seam();
        s.shown.push_back(
            {Shown::Choice, kTitle, text, QMessageBox::Question, QMessageBox::Cancel, {}, choices});
        const std::optional<int> choice = nextQueued(s.choices);
        if (choice && (*choice < 0 || *choice >= choices.size()))
            return std::nullopt;
        return choice;
    }
    QMessageBox box(QMessageBox::Question, kTitle, forDisplay(text), QMessageBox::NoButton, parent);
    std::vector<QAbstractButton *> buttons;
    auto *atOnce = new ClickAtOnce(&box);
    for (const QString &choice : choices) {
        buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
        buttons.back()->installEventFilter(atOnce);
    }
    box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton *>(buttons.front()));
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    if (chosen == buttons.end())
        return std::nullopt;
    return int(chosen - buttons.begin());
}

std::optional<QString> pickFileToOpen(QWidget *parent, const QString &caption,
                                      const QString &folder, const QString &filter)
{
    return pickedFile(parent, QFileDialog::AcceptOpen, caption, folder, filter, {});
}

std::optional<QString> pickFileToSave(QWidget *parent, const QString &caption,
                                      const QString &proposedPath, const QString &filter,
                                      const QString &suffix)
{
    return pickedFile(parent, QFileDialog::AcceptSave, caption, proposedPath, filter, suffix);
}

TestSeam::TestSeam()
{
    clear();
    seam().showFileDialogs = false;
    seam().enabled = true;
}

TestSeam::~TestSeam()
{
    clear();
    seam().showFileDialogs = false;
    seam().enabled = false;
}

void TestSeam::queueAnswer(Answer answer) { seam().answers.push_back(answer); }
void TestSeam::queueText(std::optional<QString> text) { seam().texts.push_back(std::move(text)); }
void TestSeam::showFileDialogs(bool show) { seam().showFileDialogs = show; }
void TestSeam::queueChoice(std::optional<int> choice) { seam().choices.push_back(choice); }
void TestSeam::queuePickedFile(std::optional<QString> path)
{
    seam().pickedFiles.push_back(std::move(path));
}
const std::vector<Shown> &TestSeam::shown() const { return seam().shown; }

std::vector<QString> TestSeam::texts() const
{
    std::vector<QString> out;
    for (const Shown &s : seam().shown)
        out.push_back(s.text);
    return out;
}

void TestSeam::clear()
{
    seam().answers.clear();
    seam().texts.clear();
    seam().choices.clear();
    seam().pickedFiles.clear();
    seam().shown.clear();
}

} // namespace quillmark::dialogs
