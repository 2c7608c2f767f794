// What assistive technology (a screen reader, a magnifier) learns about a
// page viewer through Qt's accessibility interfaces: the page's text with
// the caret and selection, and its links, headings and pictures as
// children. A link says its words as its name and its address as its
// description, and its press action follows it as a click does.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace kniga {

// The factory Qt asks for a viewer's interface; installed once, by the
// first viewer made.
QAccessibleInterface* ViewerAccessibleFactory(const QString& className, QObject* object);
void InstallViewerAccessibility();

}  // namespace kniga
