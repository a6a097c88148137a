// Compiled by the layer check with an engine library's usage requirements: it must fail to
// build, because an engine reaches Qt Core (and, for drawing, Qt Gui) but never Qt Widgets.
#include <QWidget>

int widgetInEngine() {
    return QWidget().isVisible() ? 1 : 0;
}
