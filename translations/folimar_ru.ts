<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>BookView</name>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Юникод</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>По окну</translation>
    </message>
    <message>
        <source>Encoding:</source>
        <translation>Кодировка:</translation>
    </message>
    <message>
        <source>Book — %1</source>
        <translation>Книга — %1</translation>
    </message>
    <message>
        <source>0 pages</source>
        <translation>0 страниц</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Проверка…</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>Чтение…</translation>
    </message>
    <message>
        <source>Laying out…</source>
        <translation>Разметка…</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>Book file: %1</source>
        <translation>Файл книги: %1</translation>
    </message>
    <message>
        <source>Page file: %1</source>
        <translation>Файл страницы: %1</translation>
    </message>
    <message>
        <source>Densest legible setting</source>
        <translation>Самая плотная читаемая настройка</translation>
    </message>
    <message>
        <source>Tries the installed fonts, their sizes, the spacing and the typography on this book and sets the one that puts the most characters on a page with letters that can be told apart and letters and lines that seldom touch</source>
        <translation>Пробует на этой книге установленные шрифты, их размеры, интервалы и оформление и ставит ту настройку, при которой на странице больше всего символов, буквы различимы, а буквы и строки редко касаются друг друга</translation>
    </message>
    <message>
        <source>The book is not read yet</source>
        <translation>Книга ещё не прочитана</translation>
    </message>
    <message>
        <source>Looking for the densest setting...</source>
        <translation>Поиск самой плотной настройки...</translation>
    </message>
    <message>
        <source>No setting keeps the letters and lines apart</source>
        <translation>Ни при одной настройке буквы и строки не остаются раздельными</translation>
    </message>
    <message>
        <source>The setting cannot change while the book is converted</source>
        <translation>Настройку нельзя менять, пока книга конвертируется</translation>
    </message>
    <message>
        <source>Set: %1, %2 px, letter space %3, line space %4; %5 characters a page</source>
        <translation>Установлено: %1, %2 пикс., межбуквенный интервал %3, межстрочный %4; символов на странице: %5</translation>
    </message>
</context>
<context>
    <name>BrowseEdit</name>
    <message>
        <source>Browse: %1 or %2</source>
        <translation>Обзор: %1 или %2</translation>
    </message>
</context>
<context>
    <name>FrameGroup</name>
    <message>
        <source>title</source>
        <translation>название</translation>
    </message>
    <message>
        <source>chapter</source>
        <translation>глава</translation>
    </message>
    <message>
        <source>page 17/403</source>
        <translation>страница 17/403</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>проценты</translation>
    </message>
    <message>
        <source>progress bar</source>
        <translation>полоса прогресса</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Page frame</source>
        <translation>Рамка страницы</translation>
    </message>
    <message>
        <source>Top margin, pixels</source>
        <translation>Верхнее поле, пикселей</translation>
    </message>
    <message>
        <source>Right margin, pixels</source>
        <translation>Правое поле, пикселей</translation>
    </message>
    <message>
        <source>Bottom margin, pixels</source>
        <translation>Нижнее поле, пикселей</translation>
    </message>
    <message>
        <source>Left margin, pixels</source>
        <translation>Левое поле, пикселей</translation>
    </message>
    <message>
        <source>&amp;Margins:</source>
        <translation>По&amp;ля:</translation>
    </message>
    <message>
        <source>F&amp;ooter:</source>
        <translation>Нижн&amp;яя строка:</translation>
    </message>
    <message>
        <source>as the text</source>
        <translation>как у текста</translation>
    </message>
    <message>
        <source>Font height of the header and footer in pixels; negative: the character height</source>
        <translation>Высота шрифта верхней и нижней строки в пикселях; отрицательная — высота символа</translation>
    </message>
    <message>
        <source>&amp;Contents pages</source>
        <translation>Страницы со&amp;держания</translation>
    </message>
    <message>
        <source>Pages after the cover that list every chapter with the page it begins on</source>
        <translation>Страницы после обложки со списком глав и страниц, с которых они начинаются</translation>
    </message>
    <message>
        <source>He&amp;ader:</source>
        <translation>Вер&amp;хняя строка:</translation>
    </message>
    <message>
        <source>&amp;Line font:</source>
        <translation>&amp;Шрифт строк:</translation>
    </message>
</context>
<context>
    <name>OutputGroup</name>
    <message>
        <source>C (book in .h)</source>
        <translation>C (книга в .h)</translation>
    </message>
    <message>
        <source>RAW (book in .bin)</source>
        <translation>RAW (книга в .bin)</translation>
    </message>
    <message>
        <source>CBZ (book in .cbz)</source>
        <translation>CBZ (книга в .cbz)</translation>
    </message>
    <message>
        <source>Rows, the leftmost pixel in the top bit</source>
        <translation>Строки, левая точка в старшем бите</translation>
    </message>
    <message>
        <source>Rows, the leftmost pixel in the low bit</source>
        <translation>Строки, левая точка в младшем бите</translation>
    </message>
    <message>
        <source>Bands of 8 rows, a byte a column, the top pixel in the low bit</source>
        <translation>Полосы по 8 строк, байт на столбец, верхняя точка в младшем бите</translation>
    </message>
    <message>
        <source>, landscape</source>
        <translation>, ландшафт</translation>
    </message>
    <message>
        <source>, inverted</source>
        <translation>, инверсия</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Вывод</translation>
    </message>
    <message>
        <source>&amp;Device:</source>
        <translation>&amp;Устройство:</translation>
    </message>
    <message>
        <source>&amp;Format:</source>
        <translation>&amp;Формат:</translation>
    </message>
    <message>
        <source>&amp;Bit order:</source>
        <translation>&amp;Порядок бит:</translation>
    </message>
    <message>
        <source>&amp;Invert</source>
        <translation>&amp;Инвертировать</translation>
    </message>
    <message>
        <source>all in one</source>
        <translation>все в одной</translation>
    </message>
    <message>
        <source>&amp;Pages a folder:</source>
        <translation>&amp;Страниц в папке:</translation>
    </message>
    <message>
        <source>1 bit: black and white</source>
        <translation>1 бит: чёрно-белые</translation>
    </message>
    <message>
        <source>2 bits: 4 greys</source>
        <translation>2 бита: 4 серых</translation>
    </message>
    <message>
        <source>4 bits: 16 greys</source>
        <translation>4 бита: 16 серых</translation>
    </message>
    <message>
        <source>, %1-bit grey</source>
        <translation>, серые по %1 бита</translation>
    </message>
    <message>
        <source>Grey pages draw the glyphs of outline fonts with soft edges; PNG, RAW, C and CBZ hold them</source>
        <translation>Серые страницы рисуют буквы контурных шрифтов с мягкими краями; их вмещают PNG, RAW, C и CBZ</translation>
    </message>
    <message>
        <source>Dep&amp;th:</source>
        <translation>&amp;Глубина:</translation>
    </message>
    <message>
        <source>XTC (book in .xtc)</source>
        <translation>XTC (книга в .xtc)</translation>
    </message>
    <message>
        <source>XTCH (grey book in .xtch)</source>
        <translation>XTCH (книга в оттенках серого в .xtch)</translation>
    </message>
    <message>
        <source>: the book takes the device&apos;s page, not the window&apos;s page size</source>
        <translation>: книга получает страницу устройства, а не размер страницы окна</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>TFmAboutDlg</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Author: Tarnwick</source>
        <translation>Автор: Тарнвик</translation>
    </message>
    <message>
        <source>Build date:  </source>
        <translation>Дата реализации:  </translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Версия: </translation>
    </message>
    <message>
        <source>Write to: </source>
        <translation>Написать: </translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source> This is a test sample, read it carefully to the end! </source>
        <translation> Это тестовый пример, внимательно прочитайте до конца! </translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Текстовой файл</translation>
    </message>
    <message>
        <source>Folder for the output files:</source>
        <translation>Каталог для выходных файлов:</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Портрет</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Ландшафт</translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Шрифт...</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>Между букв</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Между строк</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Конвертировать</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Whole words</source>
        <translation>Переносить слова</translation>
    </message>
    <message>
        <source>File prefix</source>
        <translation>Префикс файлов</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>Book...</source>
        <translation>Книга...</translation>
    </message>
    <message>
        <source>Invalid file to convert</source>
        <translation>Файл для конвертации указан неверно</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Invalid output folder</source>
        <translation>Выходной каталог указан неверно</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Books|*.txt;*.fb2;*.fb2.zip;*.epub|Text files|*.txt|FictionBook books|*.fb2;*.fb2.zip|EPUB books|*.epub|All files|*</source>
        <translation>Книги|*.txt;*.fb2;*.fb2.zip;*.epub|Текстовые файлы|*.txt|Книги FictionBook|*.fb2;*.fb2.zip|Книги EPUB|*.epub|Все файлы|*</translation>
    </message>
    <message>
        <source>The file is empty, there are no pages: %1</source>
        <translation>Файл пуст, страниц нет: %1</translation>
    </message>
</context>
<context>
    <name>TypographyGroup</name>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>by lines</source>
        <translation>по строкам</translation>
    </message>
    <message>
        <source>by blank lines</source>
        <translation>по пустым строкам</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>авто</translation>
    </message>
    <message>
        <source>Typography</source>
        <translation>Оформление</translation>
    </message>
    <message>
        <source>2 blanks</source>
        <translation>2 пробела</translation>
    </message>
    <message>
        <source> px</source>
        <translation> пикс.</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Выравнивать по ширине</translation>
    </message>
    <message>
        <source>Chapters on a new page</source>
        <translation>Главы с новой страницы</translation>
    </message>
    <message>
        <source>&amp;Paragraphs:</source>
        <translation>&amp;Абзацы:</translation>
    </message>
    <message>
        <source>&amp;Indent:</source>
        <translation>&amp;Отступ:</translation>
    </message>
    <message>
        <source>&amp;Hyphenation:</source>
        <translation>&amp;Переносы:</translation>
    </message>
    <message>
        <source>Paragraph &amp;gap:</source>
        <translation>&amp;Между абзацами:</translation>
    </message>
    <message>
        <source>off</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Lines at the &amp;top:</source>
        <translation>Строк &amp;вверху:</translation>
    </message>
    <message>
        <source>Lines at the &amp;foot:</source>
        <translation>Строк в&amp;низу:</translation>
    </message>
</context>
</TS>
