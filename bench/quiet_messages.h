#pragma once

#include <QString>
#include <QtGlobal>

namespace quillmark::bench {

// The offscreen platform warns about every fixed-size window it shows, which would bury the
// figures. Drops that one message; everything else goes to Qt's own handler.
inline void quietOffscreenWarnings()
{
    static QtMessageHandler standard = nullptr;
    standard = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text == QLatin1String("This plugin does not support propagateSizeHints()"))
                return;
            if (standard)
                standard(type, context, text);
        });
}

} // namespace quillmark::bench
