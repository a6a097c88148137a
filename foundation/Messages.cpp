/*
 * Keeps one replaceable handler and the product name in function-local statics. showMessage takes
 * the title from the product name when the caller gives none, then hands the request to the
 * handler; with no handler installed, it prints the message to standard error and answers with the
 * first button.
 */
#include "Messages.h"

#include <cstdio>

namespace sonvera {
namespace {
MessageHandler& handler() {
    static MessageHandler h;
    return h;
}
QString& product() {
    static QString p = QStringLiteral("Sonvera");
    return p;
}
MessageAnswer firstButton(MessageButtons b) {
    switch (b) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    }
    // Reached only for a value outside the four listed button sets.
    return MessageAnswer::Ok;
}
} // namespace

void setMessageHandler(MessageHandler h) {
    handler() = std::move(h);
}

MessageAnswer showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                          const QString& title) {
    MessageRequest request{title.isEmpty() ? product() : title, text, icon, buttons};
    if (handler()) {
        return handler()(request);
    }
    std::fprintf(stderr, "[%s] %s\n", qPrintable(request.title), qPrintable(request.text));
    return firstButton(buttons);
}

void setProductName(const QString& name) {
    product() = name;
}
QString productName() {
    return product();
}

} // namespace sonvera
