// Collectors of selected text: the document hands them the selected
// characters piece by piece (AddText), line ends as AddLine, and Finish ends
// the collection.
#pragma once

#include <functional>
#include <string>

#include "layout/LayoutTypes.h"

namespace kniga {

class TSectionList;

// Counts the characters a copy would give, without object markers.
class SelTextCount : public TTextCollector {
 public:
  void AddText(const char* s, int n) override;
  void AddLine(const char* s, int n) override;
  virtual int Finish() { return length_; }
  int Length() const { return length_; }

 protected:
  int length_ = 0;
};

// Copies into a caller's buffer of a fixed capacity (terminating zero
// included); what does not fit is dropped.
class SelTextBuf : public SelTextCount {
 public:
  SelTextBuf(char* buffer, int capacity) : buffer_(buffer), capacity_(capacity) {}
  void AddText(const char* s, int n) override;
  int Finish() override;

 protected:
  char* buffer_;
  int capacity_;
};

// Owns a buffer of ClipCapacity bytes and hands the text to the clipboard.
class ClipBuffer : public SelTextBuf {
 public:
  static constexpr int ClipCapacity = 32500;
  // sink receives the single-byte text when the collection finishes.
  explicit ClipBuffer(std::function<void(const std::string&)> sink);
  int Finish() override;
  std::string Text() const { return std::string(storage_.data(), size_t(length_)); }

 private:
  std::string storage_;
  std::function<void(const std::string&)> sink_;
};

// The selected text of a document as single-byte text (the whole of it; no
// clipboard limit), lines separated by carriage return and line feed.
std::string SelectedText(TSectionList& doc);
// Copies the selection to the clipboard through sink (ClipBuffer's limit
// applies); nothing when the selection is empty.
void CopySelection(TSectionList& doc, const std::function<void(const std::string&)>& sink);
// The code page of the text at the start of the selection (the page's code
// page when the selection is empty).
int SelectionCodePage(TSectionList& doc);

}  // namespace kniga
