/*
 * Walks the document's selection through a collector placed in its CB slot and turns the pieces it
 * receives into a count, a bounded buffer or a string. SelectedText and CopySelection return early
 * on an empty selection, then install the collector, run the walk and restore the slot;
 * CopySelection calls Finish afterwards, which delivers the text.
 */
#include "layout/TextCollectors.h"

#include <climits>

#include "layout/Section.h"
#include "layout/SectionList.h"
#include "base/CodePage.h"

namespace kniga {

namespace {
bool Skipped(char c, bool breaks) {
  return c == ch::Control || c == ch::Object || c == ch::ControlNoBr || c == ch::ObjectNoBr ||
         (breaks && c == ch::Break);
}

// Collects without limit; for the selected-text accessor.
class StringCollector : public TTextCollector {
 public:
  void AddText(const char* s, int n) override {
    for (int i = 0; i < n; ++i) {
      const char c = s[i];
      if (Skipped(c, true)) continue;
      text.push_back(c == ch::Nbsp ? ' ' : c);
    }
  }
  void AddLine(const char* s, int n) override {
    AddText(s, n);
    text += "\r\n";
  }
  std::string text;
};

// Keeps the document's collector slot for the duration of one collection.
class CollectScope {
 public:
  CollectScope(TSectionList& doc, TTextCollector& cb) : doc_(doc), saved_(doc.CB) { doc.CB = &cb; }
  // Restoring in the destructor keeps CB from pointing at a dead local collector, even when the
  // walk throws.
  ~CollectScope() { doc_.CB = saved_; }

 private:
  TSectionList& doc_;
  TTextCollector* saved_;
};
}  // namespace

void SelTextCount::AddText(const char* s, int n) {
  for (int i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == ch::Control || c == ch::Object || c == ch::ControlNoBr || c == ch::ObjectNoBr) continue;
    ++length_;
  }
}

void SelTextCount::AddLine(const char* s, int n) {
  AddText(s, n);
  // AddText is virtual, so in a SelTextBuf the line end is stored under the same capacity check as
  // text.
  AddText("\r\n", 2);
}

void SelTextBuf::AddText(const char* s, int n) {
  for (int i = 0; i < n; ++i) {
    if (length_ >= capacity_ - 1) return;
    const char c = s[i];
    if (Skipped(c, true)) continue;
    buffer_[length_++] = c == ch::Nbsp ? ' ' : c;
  }
}

int SelTextBuf::Finish() {
  // AddText stops at capacity_ - 1, leaving room for this zero: with 32500 bytes at most 32499
  // characters are kept, and the result, which counts the zero, is 32500.
  if (capacity_ > 0) buffer_[std::min(length_, capacity_ - 1)] = 0;
  return length_ + 1;
}

ClipBuffer::ClipBuffer(std::function<void(const std::string&)> sink)
    : SelTextBuf(nullptr, ClipCapacity), storage_(size_t(ClipCapacity), '\0'), sink_(std::move(sink)) {
  // The base is constructed before storage_ exists, so the pointer can only be set here.
  buffer_ = storage_.data();
}

int ClipBuffer::Finish() {
  const int result = SelTextBuf::Finish();
  if (sink_) sink_(Text());
  return result;
}

std::string SelectedText(TSectionList& doc) {
  if (doc.SelStart >= doc.SelEnd) return {};
  StringCollector cb;
  {
    CollectScope scope(doc, cb);
    doc.TCellBasic::CollectSelectedText();
  }
  return cb.text;
}

void CopySelection(TSectionList& doc, const std::function<void(const std::string&)>& sink) {
  if (doc.SelStart >= doc.SelEnd) return;
  ClipBuffer cb(sink);
  {
    CollectScope scope(doc, cb);
    doc.TCellBasic::CollectSelectedText();
  }
  cb.Finish();
}

int SelectionCodePage(TSectionList& doc) {
  char c = 0;
  TSectionBase* owner = nullptr;
  if (doc.CharAtCursor(doc.SelStart, c, owner)) {
    if (auto* sec = dynamic_cast<TSection*>(owner)) {
      // Runs are looked up relative to the section: SelStart 120 in a section starting at 100 asks
      // for 20.
      if (TFontObj* run = sec->Fonts.RunAt(doc.SelStart - sec->StartCurs))
        return CodePageOfCharset(run->Desc().Charset);
    }
  }
  return CodePageOfCharset(doc.DefCharset);
}

}  // namespace kniga
