#pragma once

#include "plan/plan_state.h"

#include <QString>

namespace quillmark {

enum class ForumMarkup { BBCode, Markdown };

// A plan ready to post on a forum: the name line ("Ann the Magician") in bold, a table of the
// steps (level, list, spells gained, the experience of the level), and the plan code at the end.
// Pasted back (Edit > Paste Plan), it reads as the same plan.
QString forumCopy(const PlanState &plan, const QString &name, ForumMarkup markup);

} // namespace quillmark
