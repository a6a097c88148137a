#pragma once
// Modal messages to the user, without widgets in the calling code. Programs install the
// message-box handler at start (useMessageBoxes in Dialogs.h); tests install their own
// handler, which records each message and gives the user's answer.
#include <QString>
#include <functional>

namespace sonvera {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString title; // the program's product name unless a caller names one
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;

// Replaces the handler; an empty handler restores the default (printed to standard error,
// answered with the first button).
void setMessageHandler(MessageHandler handler);

MessageAnswer showMessage(const QString& text, MessageIcon icon = MessageIcon::Information,
                          MessageButtons buttons = MessageButtons::Ok, const QString& title = {});

// The title of messages that name none: "Trimora", "Morphix", "Fusilo", "Discora".
void setProductName(const QString& name);
QString productName();

} // namespace sonvera
