/*
 * Builds a tool bar from controls at fixed positions, with icons painted in code instead of loaded
 * from files. The constructor creates, names and places the controls but connects none of their
 * signals; the window that owns the bar does that through the public pointers. Each button gets
 * its icon by way of MakeButton, TwoStateIcon and DrawGlyph.
 */
#include "shell/FullToolBar.h"

#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace kniga {
namespace {

// A new value needs its own case in DrawGlyph, or its icon stays blank.
enum class TGlyph { Back, Forward, Compact, Find, List, Bookmark, Document };

// One glyph in the given ink; the disabled state gets a grey twin.
QPixmap DrawGlyph(TGlyph glyph, QColor ink) {
  QPixmap pm(16, 16);
  // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink, 1.6));
  // Shapes are outlined and filled in the same ink unless a case takes the brush away.
  p.setBrush(ink);
  switch (glyph) {
    case TGlyph::Back:
    case TGlyph::Forward: {
      QPainterPath path;
      // Forward is Back mirrored across the 16 pixel width: x = 3 becomes 13 and 10 becomes 6.
      const bool back = glyph == TGlyph::Back;
      path.moveTo(back ? 3 : 13, 8);
      path.lineTo(back ? 10 : 6, 2);
      path.lineTo(back ? 10 : 6, 14);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case TGlyph::Compact:
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(2.5, 3.5, 11, 9));
      p.setBrush(ink);
      p.drawRect(QRectF(5, 7, 6, 3));
      break;
    case TGlyph::Find:
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(2, 2, 8, 8));
      // The handle gets a thicker pen than the lens, 2.4 against 1.6.
      p.setPen(QPen(ink, 2.4));
      p.drawLine(QPointF(9, 9), QPointF(14, 14));
      break;
    case TGlyph::List:
      // The squares start at y = 3, 7.5 and 12. Each bar starts half a pixel lower, which centres
      // its height of 1 on the square's height of 2.
      for (int row = 0; row < 3; ++row) {
        p.drawRect(QRectF(2, 3 + row * 4.5, 2, 2));
        p.drawRect(QRectF(6, 3.5 + row * 4.5, 8, 1));
      }
      break;
    case TGlyph::Document: {
      // A sheet with its corner turned down.
      p.setBrush(Qt::NoBrush);
      QPainterPath path;
      path.moveTo(3.5, 1.5);
      path.lineTo(9.5, 1.5);
      path.lineTo(12.5, 4.5);
      path.lineTo(12.5, 14.5);
      path.lineTo(3.5, 14.5);
      path.closeSubpath();
      p.drawPath(path);
      p.drawLine(QPointF(6, 8), QPointF(10, 8));
      p.drawLine(QPointF(6, 11), QPointF(10, 11));
      break;
    }
    case TGlyph::Bookmark: {
      QPainterPath path;
      path.moveTo(4, 2);
      path.lineTo(12, 2);
      path.lineTo(12, 14);
      path.lineTo(8, 10.5);
      path.lineTo(4, 14);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
  }
  return pm;
}

// With a disabled picture supplied, Qt does not have to derive a grey one from the normal icon.
QIcon TwoStateIcon(TGlyph glyph) {
  QIcon icon;
  icon.addPixmap(DrawGlyph(glyph, QColor(0x30, 0x30, 0x30)), QIcon::Normal);
  icon.addPixmap(DrawGlyph(glyph, QColor(0xA0, 0xA0, 0xA0)), QIcon::Disabled);
  return icon;
}

QToolButton* MakeButton(QWidget* bar, const char* name, const QString& caption, TGlyph glyph, QRect r) {
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setText(caption);
  b->setIcon(TwoStateIcon(glyph));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  b->setGeometry(r);
  return b;
}

}  // namespace

TFullToolBar::TFullToolBar(QWidget* parent) : QWidget(parent) {
  setObjectName("ToolBar1");
  setAutoFillBackground(true);
  // No layout is used: each rectangle starts where the one before it ends, as 0 + 89 = 89, 89 + 88
  // = 177 and 177 + 96 = 273. Widening one control means moving all those to its right.
  SpeedButton1 = MakeButton(this, "SpeedButton1", tr("назад"), TGlyph::Back, {0, 2, 89, 28});
  SpeedButton2 = MakeButton(this, "SpeedButton2", tr("вперед"), TGlyph::Forward, {89, 2, 88, 28});
  SpeedButton3 = MakeButton(this, "SpeedButton3", tr("свернуть"), TGlyph::Compact, {177, 2, 96, 28});
  SpeedButton4 = MakeButton(this, "SpeedButton4", tr("искать"), TGlyph::Find, {273, 2, 88, 28});
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Edit2->setGeometry(361, 2, 136, 26);
  ToolButton1 = new QFrame(this);
  ToolButton1->setObjectName("ToolButton1");
  ToolButton1->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  // The field ends at 497 and the check box starts at 521. The line, 2 wide at 508, leaves 11
  // pixels on either side.
  ToolButton1->setGeometry(497 + 11, 4, 2, 22);
  CheckBox1 = new QCheckBox(tr("с учетом регистра"), this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(521, 2, 161, 28);
  SpeedButton5 = MakeButton(this, "SpeedButton5", tr("все совпадения"), TGlyph::List,
                            {682, 2, 136, 28});
  SpeedButton5->setToolTip(tr("Все страницы с текстом поиска (Ctrl+Shift+F)"));
  SpeedButton6 = MakeButton(this, "SpeedButton6", tr("закладки"), TGlyph::Bookmark, {818, 2, 100, 28});
  SpeedButton6->setToolTip(tr("Закладки (Ctrl+B); Ctrl+D добавляет открытую страницу"));
  SpeedButton7 = MakeButton(this, "SpeedButton7", tr("в PDF"), TGlyph::Document, {918, 2, 80, 28});
  SpeedButton7->setToolTip(tr("Сохранить страницу как PDF (печать: Ctrl+P)"));
  // The starting width is the main window's design width.
  setGeometry(0, 0, 765, BarHeight);
}

}  // namespace kniga
