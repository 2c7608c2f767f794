/*
 * Turns the program's arguments into a TCommandLine, or ends the process when they ask for help or
 * the version or hold a mistake. ReadCommandLine builds TOptions and parses once without printing;
 * if something must be printed, it installs the user's language and builds TOptions again, so the
 * texts come out translated. Qt's parser then handles its own messages and exits, and the checks
 * after it pass unacceptable values to Refuse. The language therefore has to be installed before
 * the texts are looked up.
 */
#include "app/CommandLine.h"

#include "base/Zoom.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kniga {

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks: a message is only marked where it
// is passed to Refuse, and is looked up here by context and source text.
QString Tr(const char* text) { return QCoreApplication::translate("CommandLine", text); }

// The options are read before the program's application object exists.
// When something is to be printed (help, the version, a mistake), one is
// made with the user's language installed, so the texts come in it; the
// process ends right after.
void SpeakUsersLanguage(const QStringList& args) {
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps a reference to argc and the argv pointer, not copies, so these are
  // static and outlive the function.
  static int argc = 1;
  static char name[] = "kniga";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);  // lives until the process ends
  std::optional<TUiLanguage> language;
  // Searched by hand, since this also runs when the parser has rejected the arguments. The first
  // value that names a language ends the search: in "--lang xx --lang=en" the unknown xx yields
  // nothing and the loop goes on to en, mid(7) dropping the "--lang=".
  for (qsizetype i = 0; i < args.size() && !language; ++i) {
    if (args[i] == "--lang" && i + 1 < args.size()) language = UiLanguageNamed(args[i + 1]);
    else if (args[i].startsWith("--lang=")) language = UiLanguageNamed(args[i].mid(7));
  }
  InstallUiLanguage(language.value_or(UiLanguageOf(QLocale::system())));
}

// The parser with every option, its texts in the language installed.
struct TOptions {
  // Must stay the first member: Help and Version are initialised by calls on it, and members are
  // built in order of declaration.
  QCommandLineParser Parser;
  QCommandLineOption Help = Parser.addHelpOption();
  QCommandLineOption Version = Parser.addVersionOption();
  // The last argument names the value, and its presence makes the option take one; options without
  // it, such as print-backgrounds, are plain switches.
  QCommandLineOption Root{"root",
                          QCoreApplication::translate("CommandLine", "Использовать DIR (папку, книгу .chm или .zip) как собрание вместо папки программы; "
                             "страницы режимов без окна ищутся в нём."),
                          "DIR"};
  QCommandLineOption CodePage{"codepage", QCoreApplication::translate("CommandLine", "Однобайтовая кодовая страница системы (по умолчанию 1251)."), "N"};
  QCommandLineOption Colors{"display-colors", QCoreApplication::translate("CommandLine", "Имитировать дисплей с N битами на точку (4, 8 или 24)."), "N"};
  QCommandLineOption Render{"render",
                            QCoreApplication::translate("CommandLine", "Разместить FILE в окне просмотра и записать видимое в PNG (нужны --size и "
                               "--output)."),
                            "FILE"};
  QCommandLineOption Size{"size", QCoreApplication::translate("CommandLine", "Размер окна просмотра для --render, WxH."), "WxH"};
  QCommandLineOption Scroll{"scroll", QCoreApplication::translate("CommandLine", "Прокрутка по вертикали для --render."), "Y"};
  QCommandLineOption Dump{"dump", QCoreApplication::translate("CommandLine", "Разместить FILE по ширине --width и вывести раскладку текстом."), "FILE"};
  QCommandLineOption Width{"width", QCoreApplication::translate("CommandLine", "Ширина раскладки для --dump."), "W"};
  QCommandLineOption Pdf{"pdf", QCoreApplication::translate("CommandLine", "Напечатать FILE в документ PDF (нужен --output)."), "FILE"};
  QCommandLineOption PageSize{"page-size", QCoreApplication::translate("CommandLine", "Бумага для --pdf: A3, A4 (по умолчанию), A5, B5, Letter или Legal."),
                              "SIZE"};
  QCommandLineOption Backgrounds{"print-backgrounds",
                                 QCoreApplication::translate("CommandLine", "Печатать с --pdf цвета и рисунки фона (без него они не печатаются).")};
  QCommandLineOption Zoom{"zoom",
                          QCoreApplication::translate("CommandLine", "Масштаб страницы для --render и --dump, от 50 до 300 процентов (по умолчанию 100)."),
                          "PERCENT"};
  QCommandLineOption StartupTime{"startup-time",
                                 QCoreApplication::translate("CommandLine", "Открыть окно, вывести время от запуска программы до первого кадра со "
                                    "стартовой страницей и наибольший расход памяти, затем выйти.")};
  QCommandLineOption Lang{"lang",
                          QCoreApplication::translate("CommandLine", "Язык интерфейса, ru или en (по умолчанию русский при русской локали, иначе "
                             "английский)."),
                          "LANG"};
  QCommandLineOption Output{"output", QCoreApplication::translate("CommandLine", "Файл, который пишет --render (PNG) или --pdf (PDF)."), "OUT"};

  TOptions() {
    Parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Книга: программа для чтения собраний HTML-страниц.\n\n"
           "Без ключа режима открывает окно программы на собрании. Режимы без окна\n"
           "(--render, --dump, --pdf) не требуют дисплея."));
    Parser.addPositionalArgument(
        "target",
        QCoreApplication::translate("CommandLine", "Папка собрания или её name.ini (как --root), файл книги (.chm, .zip); или страница, открываемая "
           "при запуске, PAGE.htm[#anchor]: с --root она ищется в DIR; одна, без --root, делает собранием свою "
           "папку (отдельная страница без разделов, если name.ini там нет); страница внутри книги, "
           "BOOK.chm/PAGE.htm, открывает книгу на ней."),
        QCoreApplication::translate("CommandLine", "[собрание | BOOK | PAGE[#anchor]]"));
    // Help and Version are already in the parser through their own calls. Any other option has to
    // be listed here as well as declared, or parsing rejects it as unknown.
    Parser.addOptions({Root, CodePage, Colors, Render, Size, Scroll, Dump, Width, Pdf, PageSize, Backgrounds, Output,
                       Zoom, Lang, StartupTime});
  }
};

// Takes the untranslated source text and translates it only after the language is installed. As it
// never returns, the checks that call it need no return of their own and the code after them can
// rely on the value.
[[noreturn]] void Refuse(const QStringList& args, const char* message) {
  SpeakUsersLanguage(args);
  std::fprintf(stderr, "kniga: %s\n", Tr(message).toLocal8Bit().constData());
  std::exit(2);
}

}  // namespace

// Compares with Qt's own keys regardless of case, so "a4" and "LETTER" match. Without a match id
// is left untouched and the caller's default survives.
bool PageSizeByName(const QString& name, QPageSize::PageSizeId& id) {
  static const QPageSize::PageSizeId known[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                                QPageSize::Letter, QPageSize::Legal};
  for (QPageSize::PageSizeId k : known)
    if (QPageSize::key(k).compare(name, Qt::CaseInsensitive) == 0) {
      id = k;
      return true;
    }
  return false;
}

// The first element of args must be the program's name, which Qt's parser skips.
TCommandLine ReadCommandLine(const QStringList& args) {
  std::optional<TOptions> o(std::in_place);
  {
    // Read quietly first: only what is to be printed needs the texts in
    // the user's language, and the application object that takes.
    const bool read = o->Parser.parse(args);
    // --help-all is looked for in the raw arguments because it is an option Qt adds beside --help,
    // and isSet(Help) does not cover it.
    if (!read || o->Parser.isSet(o->Help) || o->Parser.isSet(o->Version) || args.contains("--help-all")) {
      SpeakUsersLanguage(args);
      // The texts were fixed when the first TOptions was built, so it is replaced by one built
      // with the translator in place.
      o.emplace();
    }
  }
  QCommandLineParser& parser = o->Parser;
  // Parses again, this time printing and exiting for help, the version or a malformed line. Below
  // this point the options are known ones, but their values are still unchecked text.
  parser.process(args);

  TCommandLine cl;
  cl.RootSet = parser.isSet(o->Root);
  cl.Root = parser.value(o->Root);
  if (!parser.positionalArguments().isEmpty()) cl.Given = parser.positionalArguments().first();

  if (parser.isSet(o->CodePage)) {
    bool ok = false;
    cl.CodePage = parser.value(o->CodePage).toInt(&ok);
    // Zero is refused along with negatives and non-numbers, since 0 in TCommandLine stands for
    // "not given".
    if (!ok || cl.CodePage <= 0) Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "для --codepage нужен номер кодовой страницы"));
  }
  if (parser.isSet(o->Colors)) {
    bool ok = false;
    cl.ColorBits = parser.value(o->Colors).toInt(&ok);
    if (!ok || (cl.ColorBits != 4 && cl.ColorBits != 8 && cl.ColorBits != 24))
      Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "--display-colors принимает 4, 8 или 24"));
  }

  cl.StartupTime = parser.isSet(o->StartupTime);
  if (parser.isSet(o->Lang)) {
    cl.Language = UiLanguageNamed(parser.value(o->Lang));
    if (!cl.Language) Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "--lang принимает ru или en"));
  }

  if (parser.isSet(o->Zoom)) {
    bool ok = false;
    cl.Headless.Zoom = parser.value(o->Zoom).toInt(&ok);
    // The limits are TZoom's; the message repeats them as text, so a change there must be made
    // here too.
    if (!ok || !TZoom::Valid(cl.Headless.Zoom))
      Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "--zoom принимает процент от 50 до 300"));
  }

  // Counts the modes asked for: none leaves the default Window, one picks its branch below, and
  // "--render a.htm --dump b.htm" makes two and is refused.
  const int modes = int(parser.isSet(o->Render)) + int(parser.isSet(o->Dump)) + int(parser.isSet(o->Pdf));
  if (modes > 1) Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "--render, --dump и --pdf нельзя сочетать"));
  cl.Output = parser.value(o->Output);
  // A missing option has an empty value, which toInt turns into 0, so no separate isSet test is
  // needed.
  cl.Headless.Scroll = parser.value(o->Scroll).toInt();
  if (parser.isSet(o->Render)) {
    cl.Mode = TRunMode::Render;
    cl.File = parser.value(o->Render);
    const QStringList wh = parser.value(o->Size).split('x');
    // The size test comes first so that wh[1] is read only when it exists. "800x600" splits into
    // 800 and 600; a missing --size gives a single empty piece, and "800x" gives a height of 0,
    // both refused.
    if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0 || cl.Output.isEmpty())
      Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "для --render нужны --size WxH и --output OUT.png"));
    cl.Headless.Width = wh[0].toInt();
    cl.Headless.Height = wh[1].toInt();
  } else if (parser.isSet(o->Dump)) {
    cl.Mode = TRunMode::Dump;
    cl.File = parser.value(o->Dump);
    cl.Headless.Width = parser.value(o->Width).toInt();
    // Catches a missing --width too, as its empty value reads as 0.
    if (cl.Headless.Width <= 0) Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "для --dump нужен --width W"));
  } else if (parser.isSet(o->Pdf)) {
    cl.Mode = TRunMode::Pdf;
    cl.File = parser.value(o->Pdf);
    if (cl.Output.isEmpty()) Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "для --pdf нужен --output OUT.pdf"));
    // The name is looked up only when the option was given, and a match is written straight into
    // the headless options.
    if (parser.isSet(o->PageSize) && !PageSizeByName(parser.value(o->PageSize), cl.Headless.PageSize))
      Refuse(args, QT_TRANSLATE_NOOP("CommandLine", "--page-size принимает A3, A4, A5, B5, Letter или Legal"));
    cl.Headless.Backgrounds = parser.isSet(o->Backgrounds);
  }
  return cl;
}

}  // namespace kniga
