// FictionBook reading: the paragraphs a book gives, its encodings and its chapter breaks, and
// the broken and hostile XML that must end in a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/books/BookError.h"
#include "core/books/FictionBookReader.h"
#include "core/i18n/Language.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

namespace {

const std::string kFixtures = FOLIMAR_TEST_FIXTURES "/books/";

std::string Fixture(const std::string& name) {
    return ReadAll(kFixtures + name);
}

std::string Wrapped(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">" +
           body + "</FictionBook>";
}

std::string ErrorOf(const std::string& xml) {
    try {
        ReadFictionBook(xml, "/books/bad.fb2", "", false);
    } catch (const EBookError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(FictionBook, GivesEveryKindOfParagraphInOrder) {
    const Book book = ReadFictionBook(Fixture("book.fb2"), "book.fb2", "", false);
    EXPECT_EQ(book.kind, BookKind::FictionBook);
    EXPECT_EQ(book.title, "Тихая гавань");
    EXPECT_EQ(book.author, "Анна Зимина");
    EXPECT_EQ(book.text,
              "Тихая гавань\n"
              "Анна Зимина\n"
              "Анна Зимина\n"
              "Тихая гавань\n"
              "Всё проходит.\n"
              "Соломон\n"
              "Часть первая\n"
              "Глава 1\n"
              "Утро было тихим, и море спало.[1]\n"
              "\n"
              "Второй абзац.\n"
              "Строка один,\n"
              "строка два.\n"
              "\n"
              "Строка три.\n"
              "Неизвестный\n"
              "Глава 2\n"
              "* * *\n"
              "Цитата.\n"
              "Автор цитаты\n"
              "Конец.\n"
              "Примечания\n"
              "1\n"
              "Сноска.\n");
}

// A part's title stays with its first chapter; the notes are a chapter of their own, their
// sections are not.
TEST(FictionBook, ChapterBreaksComeBeforeEveryChapterButTheFirst) {
    const Book book = ReadFictionBook(Fixture("book.fb2"), "book.fb2", "", true);
    EXPECT_NE(book.text.find("Неизвестный\n\fГлава 2\n"), std::string::npos) << book.text;
    EXPECT_NE(book.text.find("Конец.\n\fПримечания\n1\nСноска.\n"), std::string::npos) << book.text;
    EXPECT_NE(book.text.find("Соломон\nЧасть первая\nГлава 1\n"), std::string::npos) << book.text;
    std::string plain = book.text;
    std::erase(plain, '\f');
    EXPECT_EQ(plain, ReadFictionBook(Fixture("book.fb2"), "book.fb2", "", false).text);
}

// The chapters are the titled sections of the main body, as deep as they nest, and the notes;
// a title of two paragraphs names its chapter with both, and a section without a title is none.
TEST(FictionBook, ChaptersAreTheTitledSections) {
    const std::vector<TextChapter> expected = {
        {"Часть первая", 0, 6}, {"Глава 1", 1, 7}, {"Глава 2", 1, 16}, {"Примечания", 0, 21}};
    EXPECT_EQ(ReadFictionBook(Fixture("book.fb2"), "book.fb2", "", false).chapters, expected);
    EXPECT_EQ(ReadFictionBook(Fixture("book.fb2"), "book.fb2", "", true).chapters, expected);

    const Book book = ReadFictionBook(
        Wrapped(
            "<body><section><p>Вступление.</p></section>"
            "<section><title><p>Глава <emphasis>3</emphasis></p><p>Буря</p></title><p>Текст.</p></section>"
            "</body>"),
        "x.fb2", "", false);
    EXPECT_EQ(book.chapters, (std::vector<TextChapter>{{"Глава 3 Буря", 0, 1}})) << book.text;

    // A note's reference in a title stays in the text, but is no part of the chapter's name.
    const Book noted = ReadFictionBook(
        Wrapped(
            "<body><section><title><p>Глава<a type=\"note\">1</a> первая<a type=\"note\">*</a></p></title>"
            "<p>Текст.</p></section></body>"),
        "x.fb2", "", false);
    EXPECT_EQ(noted.text, "Глава[1] первая[*]\nТекст.\n");
    EXPECT_EQ(noted.chapters, (std::vector<TextChapter>{{"Глава первая", 0, 0}}));

    // Notes without a title of their own are no chapter named after the first note's number.
    const Book untitledNotes = ReadFictionBook(
        Wrapped(
            "<body><section><title><p>Глава</p></title><p>Текст.</p></section></body>"
            "<body name=\"notes\"><section id=\"n1\"><title><p>1</p></title><p>Сноска.</p></section></body>"),
        "x.fb2", "", false);
    EXPECT_EQ(untitledNotes.chapters, (std::vector<TextChapter>{{"Глава", 0, 0}})) << untitledNotes.text;
}

// A soft hyphen marks where a word may break: the text keeps it for the layout, but a name,
// shown whole on a contents line or a status line, would draw it as a hyphen.
TEST(FictionBook, NamesHoldNoSoftHyphens) {
    const Book book = ReadFictionBook(
        Wrapped("<description><title-info><book-title>Мо&#173;ре</book-title></title-info></description>"
                "<body><section><title><p>Во&#173;до&#173;пад &#173; шу&#173;мит</p></title>"
                "<p>Во&#173;да.</p></section></body>"),
        "x.fb2", "", false);
    EXPECT_EQ(book.title, "Море");
    EXPECT_EQ(book.chapters, (std::vector<TextChapter>{{"Водопад шумит", 0, 1}}));
    EXPECT_EQ(book.text, "Море\nВо\u00ADдо\u00ADпад \u00AD шу\u00ADмит\nВо\u00ADда.\n");
}

TEST(FictionBook, HonoursTheEncodingItsDeclarationNames) {
    const Book book = ReadFictionBook(Fixture("cp1251.fb2"), "cp1251.fb2", "", false);
    EXPECT_EQ(book.title, "Сказка");
    EXPECT_EQ(book.author, "Сказитель");
    EXPECT_EQ(book.text, "Сказка\nСказитель\nЖили-были старик со старухой — у самого синего моря.\n");
}

// A byte order mark says what the bytes are, though the declaration still names the code page
// the book was in before an editor saved it in Unicode; read from memory and from a file alike.
TEST(FictionBook, AByteOrderMarkWinsOverTheDeclaredEncoding) {
    const std::string xml = Wrapped("<body><p>Сказка</p></body>")
                                .replace(0, 21, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
    ScratchDir dir;
    const std::string path = (dir / "book.fb2").string();
    for (const std::string& bytes : {"\xEF\xBB\xBF" + xml, "\xFF\xFE" + Recode(xml, "UTF-8", "UTF-16LE"),
                                     "\xFE\xFF" + Recode(xml, "UTF-8", "UTF-16BE")}) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 2)));
        EXPECT_EQ(ReadFictionBook(bytes, "book.fb2", "", false).text, "Сказка\n");
        WriteAll(path, bytes);
        EXPECT_EQ(ReadFictionBookFile(path, false).text, "Сказка\n");
    }
    // Without a mark the declaration is believed: these bytes are no windows-1251.
    EXPECT_EQ(ReadFictionBook(xml, "book.fb2", "", false).text, "РЎРєР°Р·РєР°\n");
}

TEST(FictionBook, BrokenXmlNamesTheFileAndTheLine) {
    EXPECT_EQ(ErrorOf(Wrapped("<body>\n<p>open\n</body>")),
              "Cannot read the book /books/bad.fb2: broken XML at line 4: Opening and ending tag mismatch: p "
              "line 3 "
              "and body");
    EXPECT_EQ(ErrorOf(""), "Cannot read the book /books/bad.fb2: broken XML at line 1: Document is empty");
    EXPECT_EQ(ErrorOf("<?xml version=\"1.0\"?><html><body/></html>"),
              "Cannot read the book /books/bad.fb2: the root element is html, not FictionBook");
    // Bytes that are no UTF-8 in a book that names no encoding.
    EXPECT_EQ(ErrorOf(Wrapped("<body><p>\xCF\xF0\xE8</p></body>")).substr(0, 53),
              "Cannot read the book /books/bad.fb2: broken XML at li");
}

// What libxml2 says is never printed: every failure is one line of ours.
TEST(FictionBook, LibraryMessagesBecomeOneLineOfOurs) {
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<section>";
    const struct {
        std::string xml;
        std::string message;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<FictionBook><body><p>Иван "
         "шёл</p></body></FictionBook>",
         "broken XML at line 2: the text is not in windows-1251, the encoding its XML declaration names "
         "(bytes "
         "0x98 0xD0 0xB2 0xD0)"},
        {Wrapped("<body><p>\xCF\xF0\xE8</p></body>"),
         "broken XML at line 2: the text is not UTF-8, and its XML declaration names no other encoding "
         "(bytes "
         "0xCF 0xF0 0xE8 0x3C)"},
        {"<?xml version=\"1.0\" encoding=\"koi9\"?><FictionBook/>",
         "broken XML at line 1: its XML declaration names an encoding that cannot be read, koi9"},
        {Wrapped("<body>" + deep + "</body>"),
         "broken XML at line 2: the elements nest deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const std::string message = ErrorOf(c.xml);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(message, "Cannot read the book /books/bad.fb2: " + c.message);
    }
}

// The parser's commonest complaints are worded in the user's language, its English kept as the
// parser words it unless ours say more (an attribute without a value); one not known here is
// quoted as the parser words it.
TEST(FictionBook, TheParsersComplaintsAreWordedInTheUsersLanguage) {
    const struct {
        std::string xml;
        std::string english;
        std::string russian;
    } cases[] = {
        {Wrapped("<body>\n<p>open\n</body>"), "Opening and ending tag mismatch: p line 3 and body",
         "тег p из строки 3 закрыт тегом body"},
        {"<?xml version=\"1.0\"?>\n<FictionBook>\n<body>\n<p>open", "Premature end of data in tag p line 4",
         "текст оборвался внутри тега p из строки 4"},
        {Wrapped("<body><p\x01>x</p></body>"), "Couldn't find end of Start Tag p line 2",
         "не найден конец открывающего тега p из строки 2"},
        {Wrapped("<body><p id=\"a\"\n</p></body>"), "error parsing attribute name",
         "не разобрано имя атрибута"},
        {Wrapped("<body><p id=\"a\"x=\"b\">x</p></body>"), "attributes construct error",
         "атрибуты записаны неверно"},
        {"<?xml version=\"1.0\"?><FictionBook/>x", "Extra content at the end of the document",
         "лишнее содержимое после конца документа"},
        {Wrapped("<body><p>&nbspx;</p></body>"), "Entity 'nbspx' not defined",
         "сущность «nbspx» не объявлена"},
        {Wrapped("<body><p>a &amp b</p></body>"), "EntityRef: expecting ';'", "в ссылке на сущность нет «;»"},
        {Wrapped("<body><p>a < b</p></body>"), "StartTag: invalid element name",
         "недопустимое имя элемента в открывающем теге"},
        {Wrapped("<body><p id=\"a\" id=\"b\">x</p></body>"), "Attribute id redefined",
         "атрибут id задан дважды"},
        {Wrapped("<body><p hidden>x</p></body>"), "attribute hidden has no value",
         "у атрибута hidden нет значения"},
        {Wrapped("<body><p id=\"a<b\">x</p></body>"), "Unescaped '<' not allowed in attributes values",
         "символ «<» в значении атрибута не экранирован"},
        {Wrapped("<body><p id=a>x</p></body>"), "AttValue: \" or ' expected",
         "значение атрибута не в кавычках"},
        {Wrapped("<body><x:p>x</x:p></body>"), "Namespace prefix x on p is not defined",
         "префикс пространства имён x у p не объявлен"},
        {Wrapped("<body><p>x</p></body\x01>"), "expected '>'", "ожидался символ «>»"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<FictionBook><body/></FictionBook>",
         "Document labelled UTF-16 but has UTF-8 content",
         "объявление XML называет UTF-16, но текст в UTF-8"},
        // A complaint rare enough not to be worded here is quoted.
        {Wrapped("<body><?xml x?></body>"), "XML declaration allowed only at the start of the document",
         "XML declaration allowed only at the start of the document"},
    };
    const auto causeOf = [](const std::string& xml, Language language) {
        SetLanguage(language);
        std::string message = ErrorOf(xml);
        SetLanguage(Language::English);
        const std::size_t colon = message.find(": ", message.find("XML"));
        return colon == std::string::npos ? message : message.substr(colon + 2);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(causeOf(c.xml, Language::English), c.english);
        EXPECT_EQ(causeOf(c.xml, Language::Russian), c.russian);
    }
}

// The document's own entities are never known: a bomb, or an entity naming an outside file,
// is a reference to an undeclared entity, refused at once and with nothing read.
TEST(FictionBook, EntitiesTheBookDeclaresAreRefused) {
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [\n<!ENTITY a0 \"ha\">\n";
    for (int i = 1; i <= 30; ++i)
        bomb += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" +
                std::to_string(i - 1) + ";\">\n";
    bomb += "]>\n<FictionBook><body><p>&a30;</p></body></FictionBook>";
    EXPECT_EQ(ErrorOf(bomb),
              "Cannot read the book /books/bad.fb2: broken XML at line 35: Entity 'a30' not defined");

    const std::string outside =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [<!ENTITY secret SYSTEM \"" FOLIMAR_TEST_FIXTURES
        "/books/book.fb2\">]>\n<FictionBook><body><p>before &secret; after</p></body></FictionBook>";
    EXPECT_EQ(ErrorOf(outside),
              "Cannot read the book /books/bad.fb2: broken XML at line 3: Entity 'secret' not defined");
    // A declaration broken off in the middle (this once left the parser's scraps behind).
    EXPECT_EQ(ErrorOf("<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [<!ENTITY a \"ha\"><!ENTITY b "
                      "\"&a;&a\xED\xFF!ENTITY "
                      "c \"&b;\">]>\n<FictionBook><body><p>&c;</p></body></FictionBook>")
                  .substr(0, 59),
              "Cannot read the book /books/bad.fb2: broken XML at line 2: ");
    // The five entities of XML itself and character references are text as ever.
    EXPECT_EQ(ReadFictionBook(Wrapped("<body><p>&lt;&amp;&gt;&quot;&apos;&#x44F;&#1103;</p></body>"), "x.fb2",
                              "", false)
                  .text,
              "<&>\"'яя\n");
}

TEST(FictionBook, DeepNestingIsReadWithoutRecursion) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<section>";
    deep += "<p>deep</p>";
    for (int i = 0; i < 200; ++i) deep += "</section>";
    EXPECT_EQ(ReadFictionBook(Wrapped("<body>" + deep + "</body>"), "deep.fb2", "", false).text, "deep\n");
}

std::string TextOf(const std::string& body, bool chapterBreaks) {
    return ReadFictionBook(Wrapped(body), "x.fb2", "", chapterBreaks).text;
}

// Every titled section of the main body is a chapter, however deep it sits, and so is every
// further body, the notes too, whether or not a chapter came before it.
TEST(FictionBook, ChapterBreaksComeAtNestedSectionsAndTheNotes) {
    const std::string notes =
        "<body name=\"notes\"><section><title><p>1</p></title><p>note</p></section></body>";
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        {"<body><section><title><p>Part</p></title><section><title><p>One</p></title><p>a</"
         "p><section><title><p>"
         "One.1</p></title><p>b</p></section></section><section><title><p>Two</p></title><p>c</p></section>"
         "</section></body>" +
             notes,
         "Part\nOne\na\n\fOne.1\nb\n\fTwo\nc\n\f1\nnote\n"},
        {"<body><section><p>untitled</p></section><section><p>sections</p></section></body>" + notes,
         "untitled\nsections\n\f1\nnote\n"},
        {"<body><title><p>Book</p></title><section><section><title><p>One</p></title><p>a</p></section>"
         "<section><title><p>Two</p></title><p>b</p></section></section></body>",
         "Book\nOne\na\n\fTwo\nb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextOf(c.body, true), c.text);
        std::string plain = c.text;
        std::erase(plain, '\f');
        EXPECT_EQ(TextOf(c.body, false), plain);
    }
}

// A note reference stands in brackets, the book's own or square ones, never run into the word
// before it.
TEST(FictionBook, NoteReferencesStandInBrackets) {
    const std::string xlink = " xmlns:l=\"http://www.w3.org/1999/xlink\"";
    EXPECT_EQ(
        TextOf("<body><p" + xlink +
                   ">currency.<a l:href=\"#n1\" type=\"note\">1</a> Then<a type=\"note\">(2)</a>, <a "
                   "type=\"note\"><sup>3</sup></a> and <a l:href=\"#x\">a <emphasis>link</emphasis></a>.</p>"
                   "<p" +
                   xlink +
                   ">Without<a l:href=\"#n4\"><sup>4</sup></a> the type<sup><a l:href=\"#n5\">5</a></sup>, "
                   "x<sup>2</sup> <a l:href=\"http://x.org/#y\"><sup>out</sup></a>.</p></body>",
               false),
        "currency.[1] Then(2), [3] and a link.\nWithout[4] the type[5], x2 out.\n");
}

// The authors as the title information names them, each once, in order.
TEST(FictionBook, EachAuthorIsNamedOnce) {
    const auto author = [](const std::string& first, const std::string& last) {
        return "<author><first-name>" + first + "</first-name><last-name>" + last + "</last-name></author>";
    };
    const Book book = ReadFictionBook(
        Wrapped("<description><title-info>" + author("Anna", "Zimina") + author("Boris", "Lee") +
                author(" Anna", "Zimina ") + author("Clara", "Lee") + "</title-info></description><body/>"),
        "x.fb2", "", false);
    EXPECT_EQ(book.author, "Anna Zimina, Boris Lee, Clara Lee");
}

}  // namespace
