#pragma once
// Keyboard use of the suite's windows: the ring that shows which button has the keyboard
// focus, and the keys that press it.
//
// paintFocusRing draws the ring just inside a widget's edge in two tones (a dark band with a
// light dotted line on it), so that it shows on the light and the dark faces alike. The
// suite's own image buttons (HoverImage, ArtButton) draw it themselves.
//
// useKeyboardAccess (once per program, after the application object exists) watches the
// application's standard buttons and drop-down lists, whose look comes from style sheets
// that draw no focus: a focused push button, tool button or drop-down list gets the ring
// over its own picture, and Return or Enter presses a focused push or tool button as Space
// does (Qt presses those with Return only inside dialogs).
class QPainter;
class QRect;

namespace sonvera {

void paintFocusRing(QPainter& painter, const QRect& area);

void useKeyboardAccess();

} // namespace sonvera
