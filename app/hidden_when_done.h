#pragma once

#include <QDialog>
#include <QGuiApplication>
#include <QWindow>

namespace quillmark {

// A dialog hidden rather than closed when it is done: QDialog closes its window, which destroys
// it, and the next showing then makes a new one, waiting for the X server twice while doing so,
// and paints into a new backing store. A platform's dialog (Windows' file dialog), which has no
// window of its own, is done as Qt does it.
template <class Dialog> class HiddenWhenDone : public Dialog {
public:
    using Dialog::Dialog;

    void done(int result) override
    {
        QWindow *window = this->windowHandle();
        if (!window || !window->isVisible()) {
            Dialog::done(result);
            return;
        }
        this->setResult(result);
        this->hide(); // ends exec()
        // A closed window hands the keyboard back to the window it belongs to; a hidden one
        // leaves that to the platform, and not every platform does it.
        if (QGuiApplication::focusWindow() == window && window->transientParent())
            window->transientParent()->requestActivate();
        if (result == QDialog::Accepted)
            emit this->accepted();
        else if (result == QDialog::Rejected)
            emit this->rejected();
        emit this->finished(result);
    }
};

} // namespace quillmark
