/*
 * Decodes bytes by their code page and sets them on one clipboard mode; without a Qt application
 * it does nothing.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/TextConvert.h"

namespace kniga {

void PutOnClipboard(std::string_view bytes, int codePage, TClipTarget target) {
  if (!QGuiApplication::instance()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  if (target == TClipTarget::Selection) {
    // Falling back to the ordinary clipboard would overwrite what the user last copied.
    if (clipboard->supportsSelection()) clipboard->setText(ToQString(bytes, codePage), QClipboard::Selection);
    return;
  }
  clipboard->setText(ToQString(bytes, codePage), QClipboard::Clipboard);
}

}  // namespace kniga
