<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>CommandLine</name>
    <message>
        <source>Использовать DIR (папку, книгу .chm или .zip) как собрание вместо папки программы; страницы режимов без окна ищутся в нём.</source>
        <translation>Use DIR (a folder, a .chm or a .zip book) as the collection instead of the program&apos;s folder; pages of the headless modes are found in it.</translation>
    </message>
    <message>
        <source>Однобайтовая кодовая страница системы (по умолчанию 1251).</source>
        <translation>The system single-byte code page (default 1251).</translation>
    </message>
    <message>
        <source>Имитировать дисплей с N битами на точку (4, 8 или 24).</source>
        <translation>Simulate a display of N bits per pixel (4, 8 or 24).</translation>
    </message>
    <message>
        <source>Разместить FILE в окне просмотра и записать видимое в PNG (нужны --size и --output).</source>
        <translation>Lay FILE out in a viewer and write what it shows as PNG (needs --size and --output).</translation>
    </message>
    <message>
        <source>Размер окна просмотра для --render, WxH.</source>
        <translation>Viewer size for --render, as WxH.</translation>
    </message>
    <message>
        <source>Прокрутка по вертикали для --render.</source>
        <translation>Vertical scroll position for --render.</translation>
    </message>
    <message>
        <source>Разместить FILE по ширине --width и вывести раскладку текстом.</source>
        <translation>Lay FILE out for --width and print the layout as text.</translation>
    </message>
    <message>
        <source>Ширина раскладки для --dump.</source>
        <translation>Layout width for --dump.</translation>
    </message>
    <message>
        <source>Напечатать FILE в документ PDF (нужен --output).</source>
        <translation>Print FILE to a PDF document (needs --output).</translation>
    </message>
    <message>
        <source>Бумага для --pdf: A3, A4 (по умолчанию), A5, B5, Letter или Legal.</source>
        <translation>Paper for --pdf: A3, A4 (default), A5, B5, Letter or Legal.</translation>
    </message>
    <message>
        <source>Печатать с --pdf цвета и рисунки фона (без него они не печатаются).</source>
        <translation>Print background colours and pictures with --pdf (left out by default).</translation>
    </message>
    <message>
        <source>Масштаб страницы для --render и --dump, от 50 до 300 процентов (по умолчанию 100).</source>
        <translation>Page zoom for --render and --dump, 50 to 300 percent (default 100).</translation>
    </message>
    <message>
        <source>Открыть окно, вывести время от запуска программы до первого кадра со стартовой страницей и наибольший расход памяти, затем выйти.</source>
        <translation>Open the window, print the time from the program&apos;s start to the first frame painted with the start page and the peak memory, then quit.</translation>
    </message>
    <message>
        <source>Язык интерфейса, ru или en (по умолчанию русский при русской локали, иначе английский).</source>
        <translation>The interface language, ru or en (default: Russian under a Russian locale, else English).</translation>
    </message>
    <message>
        <source>Файл, который пишет --render (PNG) или --pdf (PDF).</source>
        <translation>The file --render (PNG) or --pdf (PDF) writes.</translation>
    </message>
    <message>
        <source>Книга: программа для чтения собраний HTML-страниц.

Без ключа режима открывает окно программы на собрании. Режимы без окна
(--render, --dump, --pdf) не требуют дисплея.</source>
        <translation>Kniga: a reader for collections of HTML pages.

Without a mode option it opens the reader&apos;s window on the collection. The headless modes
(--render, --dump, --pdf) need no display.</translation>
    </message>
    <message>
        <source>Папка собрания или её name.ini (как --root), файл книги (.chm, .zip); или страница, открываемая при запуске, PAGE.htm[#anchor]: с --root она ищется в DIR; одна, без --root, делает собранием свою папку (отдельная страница без разделов, если name.ini там нет); страница внутри книги, BOOK.chm/PAGE.htm, открывает книгу на ней.</source>
        <translation>The collection&apos;s folder or its name.ini (as --root), a book file (.chm, .zip); or a page to open at start, PAGE.htm[#anchor]: with --root, found in DIR; alone, its folder is the collection (a loose page without sections when no name.ini is there); a page inside a book, BOOK.chm/PAGE.htm, opens the book there.</translation>
    </message>
    <message>
        <source>[собрание | BOOK | PAGE[#anchor]]</source>
        <translation>[collection | BOOK | PAGE[#anchor]]</translation>
    </message>
    <message>
        <source>для --codepage нужен номер кодовой страницы</source>
        <translation>--codepage needs a code-page number</translation>
    </message>
    <message>
        <source>--display-colors принимает 4, 8 или 24</source>
        <translation>--display-colors takes 4, 8 or 24</translation>
    </message>
    <message>
        <source>--lang принимает ru или en</source>
        <translation>--lang takes ru or en</translation>
    </message>
    <message>
        <source>--zoom принимает процент от 50 до 300</source>
        <translation>--zoom takes a percentage from 50 to 300</translation>
    </message>
    <message>
        <source>--render, --dump и --pdf нельзя сочетать</source>
        <translation>--render, --dump and --pdf cannot be combined</translation>
    </message>
    <message>
        <source>для --render нужны --size WxH и --output OUT.png</source>
        <translation>--render needs --size WxH and --output OUT.png</translation>
    </message>
    <message>
        <source>для --dump нужен --width W</source>
        <translation>--dump needs --width W</translation>
    </message>
    <message>
        <source>для --pdf нужен --output OUT.pdf</source>
        <translation>--pdf needs --output OUT.pdf</translation>
    </message>
    <message>
        <source>--page-size принимает A3, A4, A5, B5, Letter или Legal</source>
        <translation>--page-size takes A3, A4, A5, B5, Letter or Legal</translation>
    </message>
</context>
<context>
    <name>Kniga</name>
    <message>
        <source>Идет поиск</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>Поиск завершен</source>
        <translation>Search finished</translation>
    </message>
    <message numerus="yes">
        <source>%n совпадений</source>
        <comment>count of hits</comment>
        <translation>
            <numerusform>%n match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n страницах</source>
        <comment>on so many pages</comment>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>Книга</source>
        <translation>Kniga</translation>
    </message>
    <message>
        <source>Книгу нельзя открыть: %1</source>
        <translation>The book cannot be opened: %1</translation>
    </message>
    <message>
        <source>Не удалось начать печать.</source>
        <translation>Printing could not be started.</translation>
    </message>
    <message>
        <source>Поля страницы не оставляют места для текста.</source>
        <translation>The page margins leave no room for the text.</translation>
    </message>
    <message>
        <source>Не удалось начать новую страницу.</source>
        <translation>A new page could not be started.</translation>
    </message>
    <message>
        <source>Нет страницы для печати.</source>
        <translation>There is no page to print.</translation>
    </message>
</context>
<context>
    <name>PrintModule</name>
    <message>
        <source>%1 не подходит к этой версии программы</source>
        <translation>%1 does not match this version of the program</translation>
    </message>
    <message>
        <source>модуль печати kniga-print.so не найден</source>
        <translation>the print module kniga-print.so was not found</translation>
    </message>
</context>
<context>
    <name>kniga::TBookmarksWindow</name>
    <message>
        <source>Закладки</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Переименовать</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Закладок пока нет. Ctrl+D добавляет открытую страницу.</source>
        <translation>No bookmarks yet. Ctrl+D adds the open page.</translation>
    </message>
    <message>
        <source>Не удалось сохранить закладки.</source>
        <translation>The bookmarks could not be saved.</translation>
    </message>
</context>
<context>
    <name>kniga::TContentsPanel</name>
    <message>
        <source>Содержание</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>слово для поиска</source>
        <translation>word to look for</translation>
    </message>
    <message>
        <source>Указатель</source>
        <translation>Index</translation>
    </message>
</context>
<context>
    <name>kniga::TForm1</name>
    <message>
        <source>Выделить все</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Добавить закладку	Ctrl+D</source>
        <translation>Add bookmark	Ctrl+D</translation>
    </message>
    <message>
        <source>Закладки…	Ctrl+B</source>
        <translation>Bookmarks…	Ctrl+B</translation>
    </message>
    <message>
        <source>%1 — Книга</source>
        <translation>%1 — Kniga</translation>
    </message>
    <message>
        <source>содержание</source>
        <translation>contents</translation>
    </message>
    <message>
        <source>Отдельная страница: рядом с ней нет name.ini, поэтому нет оформления и разделов. Поиск идет по папке %1.</source>
        <translation>A page on its own: there is no name.ini beside it, so there is no skin and no sections. The search goes through the folder %1.</translation>
    </message>
    <message>
        <source>Эта страница лежит вне собрания, закладку на нее поставить нельзя.</source>
        <translation>This page lies outside the collection; it cannot be bookmarked.</translation>
    </message>
    <message>
        <source>Закладка добавлена: «%1». F2 — переименовать.</source>
        <translation>Bookmark added: “%1”. F2 renames it.</translation>
    </message>
    <message>
        <source>Закладка добавлена, но сохранить ее не удалось: %1</source>
        <translation>The bookmark was added but could not be saved: %1</translation>
    </message>
    <message>
        <source>нет папки данных</source>
        <translation>there is no data folder</translation>
    </message>
    <message>
        <source>Страницы этой закладки больше нет: %1</source>
        <translation>The page of this bookmark is gone: %1</translation>
    </message>
    <message>
        <source>Страницу закладки открыть не удалось: %1</source>
        <translation>The page of the bookmark could not be opened: %1</translation>
    </message>
    <message>
        <source>Закрыть (Ctrl+Q)</source>
        <translation>Close (Ctrl+Q)</translation>
    </message>
    <message>
        <source>Во весь экран (F11)</source>
        <translation>Full window (F11)</translation>
    </message>
    <message>
        <source>Свернуть окно (Ctrl+M)</source>
        <translation>Minimise (Ctrl+M)</translation>
    </message>
    <message>
        <source>Раздел %1 (Alt+%1)</source>
        <translation>Section %1 (Alt+%1)</translation>
    </message>
    <message>
        <source>Назад (Alt+Влево)</source>
        <translation>Back (Alt+Left)</translation>
    </message>
    <message>
        <source>Вперед (Alt+Вправо)</source>
        <translation>Forward (Alt+Right)</translation>
    </message>
    <message>
        <source>Искать (Enter, F3)</source>
        <translation>Find (Enter, F3)</translation>
    </message>
    <message>
        <source>С учетом регистра (Alt+C)</source>
        <translation>Match case (Alt+C)</translation>
    </message>
    <message>
        <source>Текст для поиска (Ctrl+F)</source>
        <translation>Text to find (Ctrl+F)</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Сохранить как PDF…</source>
        <translation>Save as PDF…</translation>
    </message>
    <message>
        <source>Печатать фон страницы</source>
        <translation>Print page background</translation>
    </message>
    <message>
        <source>Файл «%1» не удалось прочитать из книги.</source>
        <translation>The file “%1” could not be read from the book.</translation>
    </message>
    <message>
        <source>Печать страницы</source>
        <translation>Print page</translation>
    </message>
    <message>
        <source>Страница не напечатана: %1</source>
        <translation>The page was not printed: %1</translation>
    </message>
    <message>
        <source>Сохранить как PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>Документы PDF (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>PDF не сохранён: %1</source>
        <translation>The PDF was not saved: %1</translation>
    </message>
    <message>
        <source>файл не записан</source>
        <translation>the file was not written</translation>
    </message>
    <message>
        <source>Масштаб %1 %</source>
        <translation>Zoom %1%</translation>
    </message>
</context>
<context>
    <name>kniga::TForm2</name>
    <message>
        <source>Идет поиск</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>Все совпадения</source>
        <translation>All matches</translation>
    </message>
</context>
<context>
    <name>kniga::TFullToolBar</name>
    <message>
        <source>назад</source>
        <translation>back</translation>
    </message>
    <message>
        <source>вперед</source>
        <translation>forward</translation>
    </message>
    <message>
        <source>свернуть</source>
        <translation>compact</translation>
    </message>
    <message>
        <source>искать</source>
        <translation>find</translation>
    </message>
    <message>
        <source>с учетом регистра</source>
        <translation>match case</translation>
    </message>
    <message>
        <source>все совпадения</source>
        <translation>all matches</translation>
    </message>
    <message>
        <source>Все страницы с текстом поиска (Ctrl+Shift+F)</source>
        <translation>All pages holding the search text (Ctrl+Shift+F)</translation>
    </message>
    <message>
        <source>закладки</source>
        <translation>bookmarks</translation>
    </message>
    <message>
        <source>Закладки (Ctrl+B); Ctrl+D добавляет открытую страницу</source>
        <translation>Bookmarks (Ctrl+B); Ctrl+D adds the open page</translation>
    </message>
    <message>
        <source>в PDF</source>
        <translation>to PDF</translation>
    </message>
    <message>
        <source>Сохранить страницу как PDF (печать: Ctrl+P)</source>
        <translation>Save the page as PDF (print: Ctrl+P)</translation>
    </message>
</context>
<context>
    <name>kniga::TSearchResults</name>
    <message>
        <source>Результаты поиска</source>
        <translation>Search results</translation>
    </message>
    <message>
        <source>что искать</source>
        <translation>text to find</translation>
    </message>
    <message>
        <source>Введите текст и нажмите Enter</source>
        <translation>Type the text and press Enter</translation>
    </message>
    <message>
        <source>идет поиск…</source>
        <translation>searching…</translation>
    </message>
    <message>
        <source>ничего не найдено</source>
        <translation>nothing found</translation>
    </message>
    <message>
        <source>%1 на %2</source>
        <comment>hits on pages</comment>
        <translation>%1 on %2</translation>
    </message>
    <message>
        <source>, поиск идет…</source>
        <translation>, searching…</translation>
    </message>
    <message>
        <source> (поиск прерван)</source>
        <translation> (search stopped)</translation>
    </message>
</context>
</TS>
