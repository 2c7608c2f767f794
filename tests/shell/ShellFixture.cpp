/*
 * Builds a throwaway collection in the temporary directory and records where a window's text
 * search stops. The TCollection constructor writes name.ini, the icon, the skin pictures and the
 * section pages, and the destructor deletes the whole tree, so the object must outlive its files'
 * use. Picture colours are computed from file names, which lets a test find the expected pixel by
 * calling SkinColour again. HitByHitStops presses the search button and takes each position from
 * ShownStop.
 */
#include "ShellFixture.h"

#include <QApplication>
#include <QFont>
#include <QPushButton>

#include <atomic>
#include <fstream>
#include <functional>

#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "platform/TextConvert.h"
#include "shell/FramePageView.h"
#include "shell/MainWindow.h"
#include "shell/ProgressForm.h"
#include "support/TestPaths.h"
#include "viewer/DocViewer.h"

namespace kniga::test {

QRgb SkinColour(const std::string& name) {
  // std::hash is only sure to repeat within one run, so compare with a fresh call, not with a
  // copied number. Each channel lands in 16 to 215, which the key colour's 255 and 0 cannot match.
  const size_t h = std::hash<std::string>{}(name);
  // Never the key colour, never grey, so that tests tell pictures apart.
  return qRgb(int(16 + h % 200), int(16 + (h >> 8) % 200), int(16 + (h >> 16) % 200));
}

QImage FlatPicture(int width, int height, QRgb colour, bool keyCorners) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(colour);
  // Each corner is a 2x2 block: a 20x10 picture gets key pixels at x 0, 1, 18, 19 on rows 0, 1, 8,
  // 9.
  if (keyCorners) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x < 2 || x >= width - 2) && (y < 2 || y >= height - 2)) img.setPixel(x, y, SkinKey);
  }
  return img;
}

namespace {

struct TSkinFile {
  const char* stem;
  int width, height;
  bool crop;
};

}  // namespace

TCollection::TCollection() {
  static std::atomic<int> serial{0};
  // The process id separates test programs running at once, the counter separates collections
  // within one program.
  root_ = std::filesystem::temp_directory_path() /
          ("kniga-shell-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  // WritePicture makes no folders and drops the result of save, so this folder must exist before
  // the first picture.
  std::filesystem::create_directories(root_ / "interface");
  Write("name.ini",
        "APP NAME=Test book\r\n"
        "BUT1 DIR=one\r\nBUT1 FILE=one/index.htm\r\n"
        "BUT2 DIR=two\r\nBUT2 FILE=two/index.htm\r\n"
        "BUT3 DIR=three\r\nBUT3 FILE=three/index.htm\r\n"
        "BUT4 DIR=four\r\nBUT4 FILE=four/index.htm\r\n");
  std::filesystem::copy_file(SourceDir() + "/demo/icon.ico", root_ / "icon.ico");
  const TSkinFile files[] = {
      {"but1", 111, 18, true}, {"but2", 111, 18, true}, {"but3", 111, 18, true}, {"but4", 111, 18, true},
      {"close", 18, 18, false}, {"min", 18, 18, false}, {"max", 18, 18, false}, {"find", 62, 18, false},
      {"back", 36, 25, true}, {"forw", 36, 25, false},
  };
  WritePicture("back", FlatPicture(765, 549, SkinColour("back"), false));
  for (const TSkinFile& f : files)
    for (const char* state : {"_up", "_mv", "_dn"}) {
      const std::string name = std::string(f.stem) + state;
      WritePicture(name, FlatPicture(f.width, f.height, SkinColour(name), f.crop));
    }
  WritePicture("fl_up", FlatPicture(11, 11, SkinColour("fl_up"), false));
  WritePicture("fl_dn", FlatPicture(11, 11, SkinColour("fl_dn"), false));
  for (const char* section : {"one", "two", "three", "four"}) {
    const std::string s = section;
    Write(s + "/index.htm", "<HTML><BODY><H1>Section " + s + "</H1><P>Start page of " + s +
                                ". <A HREF=\"../two/other.htm\">other</A></BODY></HTML>");
    Write(s + "/other.htm", "<HTML><BODY><P>Another page of " + s + ".</BODY></HTML>");
  }
}

TCollection::~TCollection() {
  std::error_code ec;
  // Gives the owner's rights on the root back in case a test took them away, since entries cannot
  // be removed from a folder without write permission. The error_code forms keep the destructor
  // from throwing.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
}

void TCollection::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path p = root_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

void TCollection::WritePicture(const std::string& name, const QImage& picture) const {
  picture.save(QString::fromStdString((root_ / "interface" / (name + ".bmp")).string()), "BMP");
}

TSearchStop ShownStop(TForm1& f) {
  // The cast is unchecked: wb must hold a TFramePageView.
  TDocViewer* v = static_cast<TFramePageView*>(f.wb.get())->Viewer()->ActiveViewer();
  return {f.wb->CurrentFileName(), v ? v->Document().SelStart : -1, v ? v->Document().SelEnd : -1};
}

std::vector<TSearchStop> HitByHitStops(TForm1& f, const std::string& text, bool matchCase) {
  // Emptying the box first makes the next call a real change even when the box already held the
  // same text.
  f.Edit1->setText("");
  f.Edit1->setText(ToQString(text));
  // The click toggles the setting, so it is made only when the state differs from the one wanted.
  if (f.State().MatchCase != matchCase) f.flag_butClick();
  std::vector<TSearchStop> stops;
  // The limit ends a search that never asks its question; the result then has 60 stops.
  for (int n = 0; n < 60; ++n) {
    f.find_butClick();
    // Tested before recording, so the press that raises the question adds no stop: if the fourth
    // press raises it, three stops are returned.
    if (f.Form2->Button1->isVisible()) {
      f.Form2->Button1->click();
      break;
    }
    stops.push_back(ShownStop(f));
  }
  return stops;
}

}  // namespace kniga::test
