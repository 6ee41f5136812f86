#pragma once

#include "plan/plan_state.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace quillmark {

// The Information and Help screens: the game's fixed texts in message boxes, chosen by the
// plan's profession and selected list, and the documents that come with the program. None of
// them changes the plan.
class ReferenceScreens {
public:
    // Message boxes go over `parent`; the documents are looked for in `programDir`.
    ReferenceScreens(QWidget *parent, QString programDir);

    void wallsAndRuins(const PlanState &plan) const;
    void spellListAdvice(const PlanState &plan) const;
    void rapid() const;
    void profession(const PlanState &plan) const;
    // The stats series; its last question opens stats.htm in the browser.
    void stats(const PlanState &plan) const;
    void howToUse() const;
    void hackers() const;
    void lingo() const;
    void about() const;
    void note() const;
    void sequel() const;
    void nextVersion() const;
    // A text document beside the program, in the editor. A message says which document is
    // missing and where it was looked for, or, when the editor cannot be started, where it was
    // looked for.
    void openDocument(const QString &document) const;

private:
    template <typename Texts> void showBoxes(const Texts &texts) const;
    void show(std::string_view text) const;
    // The path of `document` as io's findDocument() finds it; when it is nowhere, a message
    // names the document and the folders it was looked for in, and the result is empty.
    QString locateDocument(const QString &document) const;

    QWidget *m_parent;
    QString m_programDir;
};

} // namespace quillmark
