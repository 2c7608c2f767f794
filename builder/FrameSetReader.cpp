/*
 * Picks the frame-set markup out of an HTML text, either to answer whether the text is a frame set
 * or to replay its tags as calls on a viewer, and turns ROWS and COLS lists into pixel sizes. One
 * reader object serves one reading: it walks the tokenizer's symbols, and outside a FRAMESET the
 * first body symbol ends the walk. Title, base address and target gather in its results, whose
 * base address also goes out with each frame. Sizes take two separate steps: a list is parsed to
 * signed numbers, which are then spread over an extent.
 */
#include "builder/FrameSetReader.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "base/FileLookup.h"
#include "reader/HtmlReader.h"

namespace kniga {
namespace {

// The symbols that show that a document has body content.
const TSymbolSet& BodyStarts() {
  // Text is not in the set, so loose words before a FRAMESET do not end the search for it.
  static const TSymbolSet set{syBody, syP,          syH,          syHr,  syOl,  syUl,    syDir, syMenu,
                              syDl,   syAddress,    syBlockquote, syPre, syImg, syTable, syForm};
  return set;
}

std::string AttrText(const TAttributeList& attrs, THtmlSymbol s) {
  const TAttribute* a = attrs.Find(s);
  return a ? a->StrValue : std::string();
}

// One reading of a frame-set document (or of the question whether it is one).
class TFrameSetReader {
 public:
  TFrameSetReader(TFrameViewerBase* viewer, const TFrameSetHooks& hooks) : viewer_(viewer), hooks_(hooks) {}

  // Makes no use of the viewer, which may therefore be null here. Input that makes the tokenizer
  // throw counts as no frame set.
  bool Detect(std::string text) {
    R.SetInput(ikString, std::move(text));
    try {
      R.NextChar();
      R.GetSymbol();
      while (R.Sy != syEof) {
        if (BodyStarts().Contains(R.Sy)) return false;
        if (R.Sy == syFrameset) return true;
        if (R.Sy == syScript) {
          SkipScript(false);
          // SkipScript may have met the end of the input; the GetSymbol below would replace that
          // syEof.
          if (R.Sy == syEof) break;
        }
        R.GetSymbol();
      }
    } catch (const std::exception&) {
    }
    return false;
  }

  TFrameSetResults Read(std::string text, TSubFrameSet* topSet, const std::string& fileName) {
    fileName_ = fileName;
    topSet_ = topSet;
    R.SetInput(ikFile, std::move(text));
    if (hooks_.OnInclude) R.OnInclude = hooks_.OnInclude;
    try {
      R.NextChar();
      R.GetSymbol();
      while (R.Sy != syEof && !BodyStarts().Contains(R.Sy)) {
        switch (R.Sy) {
          case syTitle: DoTitle(); break;
          case syBase: DoBase(); break;
          case syFrameset:
            // DoFrameSet stops on the end tag without taking it, so the next symbol is read here.
            DoFrameSet(topSet, 1);
            R.GetSymbol();
            break;
          case syNoframes:
          case syScript:
            SkipAside();
            break;
          case syBgsound: DoBgSound(); break;
          case syMeta: DoMeta(); break;
          default: R.GetSymbol(); break;
        }
      }
    } catch (const std::exception&) {
      // A broken document ends here; what was built stays. Sets left open
      // were closed on the way out of DoFrameSet.
    }
    return results_;
  }

  THtmlReader R;

 private:
  // The current symbol is a FRAMESET start tag. Leaves its end tag (or the
  // end of input) current. `set` null: read past the set without building.
  void DoFrameSet(TSubFrameSet* set, int depth) {
    if (!set || depth > MaxFrameSetNesting) {
      SkipFrameSet();
      return;
    }
    // Closes the set on every way out, exceptions included, so nested sets close before their
    // parents. Nothing may escape the destructor: that would terminate the program.
    struct Closer {
      TFrameViewerBase* v;
      TSubFrameSet* s;
      ~Closer() {
        try {
          v->CloseFrameSet(s);
        } catch (const std::exception&) {
        }
      }
    } closer{viewer_, set};
    viewer_->ApplyFrameSetAttributes(set, R.Attributes);
    R.GetSymbol();
    while (R.Sy != syFramesetEnd && R.Sy != syEof) {
      switch (R.Sy) {
        case syFrameset: {
          // At the limit the viewer is not even asked: a set at depth 16 is built, one inside it
          // gets null and is read past.
          TSubFrameSet* sub = depth < MaxFrameSetNesting ? viewer_->NewSubFrameSet(set) : nullptr;
          DoFrameSet(sub, depth + 1);
          R.GetSymbol();
          break;
        }
        case syFrame:
          // BASE is handled only outside sets, so all frames within one outer FRAMESET get the
          // same base address.
          viewer_->AppendFrame(set, &R.Attributes, fileName_, results_.BaseUrl);
          R.GetSymbol();
          break;
        case syNoframes:
        case syScript:
          SkipAside();
          break;
        default: R.GetSymbol(); break;
      }
    }
  }

  // The current symbol opens NOFRAMES or SCRIPT: what they hold is for
  // other readers, so it is passed over, and the symbol after it is read.
  void SkipAside() {
    if (R.Sy == syNoframes)
      SkipNoFrames();
    else
      SkipScript(true);
    R.GetSymbol();
  }

  // Reads past a set that is not built, nested sets included, without
  // recursion; its end tag (or the end) stays current.
  void SkipFrameSet() {
    // The start tag of the set itself is already read, hence 1. One nested set takes the count
    // through 2, 1, 0.
    int open = 1;
    for (;;) {
      R.GetSymbol();
      if (R.Sy == syEof) return;
      if (R.Sy == syFrameset) ++open;
      if (R.Sy == syFramesetEnd && --open == 0) return;
      // Script text is read raw, so a "<FRAMESET>" written inside a script does not upset the
      // count.
      if (R.Sy == syScript) SkipScript(false);
      if (R.Sy == syEof) return;
    }
  }

  void SkipNoFrames() {
    // Body tags inside NOFRAMES are swallowed here; seen by the loop in Read, they would end the
    // reading.
    do R.GetSymbol();
    while (R.Sy != syNoframesEnd && R.Sy != syEof);
  }

  void DoTitle() {
    // A later TITLE replaces an earlier one. The first symbol that is not text stays current for
    // the caller's loop.
    results_.DocTitleText.clear();
    R.GetSymbol();
    while (R.Sy == syText) {
      results_.DocTitleText += R.CurToken.AsString();
      R.GetSymbol();
    }
  }

  void DoBase() {
    for (const TAttribute& a : R.Attributes) {
      if (a.Symbol == syHref)
        results_.BaseUrl = a.StrValue;
      else if (a.Symbol == syTarget)
        results_.BaseTargetText = a.StrValue;
    }
    R.GetSymbol();
  }

  void DoMeta() {
    if (hooks_.OnMeta)
      hooks_.OnMeta(topSet_, AttrText(R.Attributes, syHttpEquiv), AttrText(R.Attributes, syName),
                    AttrText(R.Attributes, syContent));
    R.GetSymbol();
  }

  void DoBgSound() {
    const TAttribute* src = R.Attributes.Find(sySrc);
    if (hooks_.OnSoundRequest && src) {
      const TAttribute* loop = R.Attributes.Find(syLoop);
      hooks_.OnSoundRequest(src->StrValue, loop ? loop->IntValue : 1);
    }
    R.GetSymbol();
  }

  // The SCRIPT start tag is current; reads its text raw up to "</SCRIPT>"
  // (comment markers belong to the script) and leaves the end tag, or the
  // end of input, as the current symbol.
  void SkipScript(bool useHandler) {
    // Without a handler to serve, the script is still read to its end but nothing is collected.
    const bool give = useHandler && hooks_.OnScript;
    const std::string language = give ? AttrText(R.Attributes, syLanguage) : std::string();
    const std::string name = give ? AttrText(R.Attributes, syName) : std::string();
    std::string text;
    struct PlainTextScope {
      THtmlReader& r;
      ~PlainTextScope() { r.PlainText = false; }
    } plain{R};
    R.PlainText = true;
    for (;;) {
      // Characters are read here, not symbols, so the end has to be put into Sy by hand for the
      // callers to see.
      if (R.Ch == EofChar) {
        R.Sy = syEof;
        break;
      }
      if (R.Ch == '<') {
        // `piece` holds the upper-case form for the comparison, `raw` the text as written for the
        // handler.
        std::string piece = "<", raw = "<";
        R.NextChar();
        // Seven characters are the length of "/SCRIPT". For "</SCRIPTS>" the loop stops before the
        // last S, the comparison fails and reading goes on from that S.
        for (int i = 0; i < 7 && (R.UCh == '/' || (R.UCh >= 'A' && R.UCh <= 'Z')); ++i) {
          piece += char(R.UCh);
          raw += char(R.Ch);
          R.NextChar();
        }
        if (R.Ch == '>') {
          piece += '>';
          raw += '>';
          R.NextChar();
        }
        if (piece == "</SCRIPT>") {
          R.Sy = syScriptEnd;
          break;
        }
        if (give) text += raw;
        // The character after the piece is already current and may itself be a "<", as in
        // "<</SCRIPT>", so it must not be skipped.
        continue;
      }
      if (give) {
        if (R.Ch == '\r')
          text += "\r\n";
        else
          text += char(R.Ch);
      }
      R.NextChar();
    }
    // A script cut off by the end of the input is delivered too, with the text read so far.
    if (give) hooks_.OnScript(name, language, text);
  }

  TFrameViewerBase* viewer_;
  // Held by reference: the hooks must outlive the reader.
  const TFrameSetHooks& hooks_;
  TSubFrameSet* topSet_ = nullptr;
  std::string fileName_;
  TFrameSetResults results_;
};

}  // namespace

bool IsFrameSetText(const std::string& text) {
  TFrameSetHooks none;
  TFrameSetReader reader(nullptr, none);
  return reader.Detect(text);
}

bool IsFrameSetDocument(const std::string& fileName) {
  std::optional<std::string> data = ReadWholeFile(fileName);
  if (!data) return false;
  return IsFrameSetText(*data);
}

TFrameSetResults ParseFrameSetText(TFrameViewerBase& viewer, TSubFrameSet* topSet, const std::string& text,
                                   const std::string& fileName, const TFrameSetHooks& hooks) {
  TFrameSetReader reader(&viewer, hooks);
  return reader.Read(text, topSet, fileName);
}

TFrameSetResults ParseFrameSet(TFrameViewerBase& viewer, TSubFrameSet* topSet, const std::string& fileName,
                               const TFrameSetHooks& hooks) {
  std::optional<std::string> data = ReadWholeFile(fileName);
  // An unreadable file gives empty results without a single call on the viewer.
  if (!data) return {};
  return ParseFrameSetText(viewer, topSet, *data, fileName, hooks);
}

// --- Sizes ------------------------------------------------------------------

int MulDivRound(long long a, long long b, long long c) {
  if (c == 0) return 0;
  // Operands here stay far below 2^31 each, so the product fits 64 bits.
  const long long p = a * b;
  const bool negative = (p < 0) != (c < 0);
  // The magnitudes are taken in unsigned arithmetic, where negating even the lowest value cannot
  // overflow.
  const unsigned long long ap = p < 0 ? 0ULL - (unsigned long long)p : (unsigned long long)p;
  const unsigned long long ac = c < 0 ? 0ULL - (unsigned long long)c : (unsigned long long)c;
  // Adding half the divisor rounds halves up on the magnitude: 7 / 2 becomes (7 + 1) / 2 = 4, and
  // -7 / 2 becomes -4.
  const unsigned long long q = (ap + ac / 2) / ac;
  const long long r = q > (unsigned long long)INT_MAX ? INT_MAX : (long long)q;
  return int(negative ? -r : r);
}

std::vector<TDimSpec> ParseDimList(const std::string& text) {
  std::vector<TDimSpec> dims;
  const size_t n = text.size();
  size_t i = 0;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // The end of the text acts as a final separator, so even "" is one entry.
  while (int(dims.size()) < MaxDimCount) {
    while (i < n && !isDigit(text[i]) && text[i] != '*' && text[i] != ',') ++i;
    // An entry without digits is one share. "100,," gives 100, -1, -1, since the last comma opens
    // one more entry.
    if (i >= n || text[i] == '*' || text[i] == ',') {
      dims.push_back(-1);
    } else {
      long long v = 0;
      int digits = 0;
      while (i < n && isDigit(text[i])) {
        // The cap at each digit keeps a long run of digits from overflowing.
        if (digits < 20) v = std::min<long long>(v * 10 + (text[i] - '0'), 1000000000LL);
        ++digits;
        ++i;
      }
      // Zero is raised to 1 because "0%" would be stored as -100, which AllocateDims reads as 100
      // shares. The caps below keep the ranges apart likewise. What stands between the digits and
      // the sign is dropped: "12.5%" becomes -112.
      v = std::max<long long>(1, v);
      while (i < n && text[i] != '*' && text[i] != '%' && text[i] != ',') ++i;
      if (i < n && text[i] == '*')
        dims.push_back(-int(std::min<long long>(99, v)));
      else if (i < n && text[i] == '%')
        dims.push_back(-int(std::min<long long>(1000, v + 100)));
      else
        dims.push_back(int(std::min<long long>(v, 5000)));
    }
    while (i < n && text[i] != ',') ++i;
    if (i >= n) break;
    ++i;  // past the ","
  }
  return dims;
}

// Example: 100, -125, -1, -2 over 500 pixels. The percentage takes 125, the 275 left make a unit
// of 275 / 3 = 91, and the sizes are 100, 125, 91, 182. The 2 pixels lost to whole units stay
// unassigned, so the sum may fall short of the extent.
std::vector<int> AllocateDims(const std::vector<TDimSpec>& dims, int extent) {
  long long pixels = 0, percents = 0, shares = 0;
  for (TDimSpec d : dims) {
    if (d > 0)
      pixels += d;
    else if (d <= -101)
      percents += -d - 100;
    else if (d < 0)
      shares += -d;
  }
  std::vector<int> sizes(dims.size(), 0);
  const long long room = (long long)extent - pixels;
  if (room > 0) {
    // Percentages that ask for too much are scaled to fit: 60% and 60% of 500 want 600, get 500,
    // and each ends with 60 * 500 / 120 = 250.
    const long long pc = std::min<long long>(MulDivRound(extent, percents, 100), room);
    const long long unit = shares > 0 ? (room - pc) / shares : 0;
    for (size_t k = 0; k < dims.size(); ++k) {
      const TDimSpec d = dims[k];
      if (d > 0)
        sizes[k] = d;
      else if (d <= -101)
        sizes[k] = MulDivRound(-d - 100, pc, percents);
      else if (d < 0)
        sizes[k] = int(-d * unit);
    }
  } else {
    // 300 and 100 pixels in an extent of 200 become 150 and 50. A negative extent counts as 0.
    for (size_t k = 0; k < dims.size(); ++k)
      if (dims[k] > 0) sizes[k] = MulDivRound(dims[k], std::max(0, extent), pixels);
  }
  return sizes;
}

}  // namespace kniga
