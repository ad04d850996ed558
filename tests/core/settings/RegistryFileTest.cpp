/*
 * Checks how registry export texts, REGEDIT4 and Version 5.00, are parsed, changed and written
 * again. The tests parse a text or start from an empty RegistryFile, look values up or set them,
 * and compare Text() with exact bytes, so blank lines and line ends in the expected strings
 * matter. Values are compared as a type plus raw bytes: plain text ends in one zero byte in the
 * 8-bit form and in two in the UTF-16LE form. Input that cannot be parsed has to throw
 * ERegistryFileError with a line number in its message.
 */
#include "core/settings/RegistryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FileText.h"

namespace {

const std::string kKey = R"(HKEY_CURRENT_USER\Software\Tarnwick\Velkaro\TForm1)";

// Takes numbers rather than a string literal, because a zero byte would end a literal early and
// values such as 0xff do not fit a signed char without the cast.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

const std::string kUtf16Bom = "\xFF\xFE";
const std::string kUtf8Bom = "\xEF\xBB\xBF";
const std::string kVersion5 = "Windows Registry Editor Version 5.00";

// Adds no byte order mark, so converted pieces can be joined or searched for inside a text;
// callers put kUtf16Bom in front once.
std::string Utf16(const std::string& utf8) {
    return Recode(utf8, "UTF-8", "UTF-16LE");
}

// The two zero bytes are the UTF-16 terminator, which is part of the stored data: WideText("") is
// two bytes long, not empty.
RegValue WideText(const std::string& utf8) {
    return {REG_SZ, Utf16(utf8) + std::string(2, '\0')};
}

TEST(RegistryFile, ReadsEveryValueForm) {
    // Raw literals show the backslashes as the file has them. The line ends stand in ordinary
    // literals, since inside a raw one they would be plain backslashes and letters.
    const std::string text =
        "REGEDIT4\r\n"
        "\r\n"
        "[" +
        kKey +
        "]\r\n"
        R"("Path"="C:\\Books\\\"new\"")"
        "\r\n"
        R"(@="default")"
        "\r\n"
        R"("Count"=dword:0000002a)"
        "\r\n"
        R"("Raw"=hex:01,ff,00)"
        "\r\n"
        R"("Home"=hex(2):25,48,25,00)"
        "\r\n"
        R"("List"=hex(7):61,00,\)"
        "\r\n"
        "  62,00,00\r\n"
        R"("Big"=hex(b):01,00,00,00,00,00,00,00)"
        "\r\n"
        R"("Empty"=hex(1):)"
        "\r\n"
        R"("Odd"="a\b")"
        "\r\n"
        R"("Lf"="a\n")"
        "\r\n";
    const auto file = RegistryFile::Parse(text);
    struct Case {
        std::string name;
        RegValue value;
    };
    // Path covers both escapes, a doubled backslash and a backslash before a quote. Odd and Lf
    // show that in REGEDIT4 a backslash before another character is kept: Lf stays three
    // characters and gets no line feed. Count is looked up as count, and dword:0000002a comes back
    // low byte first, as 2a 00 00 00. List joins its continued line into 61 00 62 00 00. Empty
    // holds no bytes at all, not even a terminator.
    const std::vector<Case> cases = {
        {"Path", RegValue::String(R"(C:\Books\"new")")},
        {"", RegValue::String("default")},
        {"count", {REG_DWORD, Bytes({0x2a, 0, 0, 0})}},
        {"Raw", {REG_BINARY, Bytes({1, 0xff, 0})}},
        {"Home", {REG_EXPAND_SZ, std::string("%H%") + '\0'}},
        {"List", {REG_MULTI_SZ, Bytes({'a', 0, 'b', 0, 0})}},
        {"Big", {REG_QWORD, Bytes({1, 0, 0, 0, 0, 0, 0, 0})}},
        {"Empty", {REG_SZ, ""}},
        {"Odd", RegValue::String(R"(a\b)")},
        {"Lf", RegValue::String(R"(a\n)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = file.Value(kKey, c.name);
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
    }
    EXPECT_FALSE(file.Value(kKey, "Missing").has_value());
    // Key paths and value names are both matched without regard to case.
    EXPECT_TRUE(file.Value("hkey_current_user\\software\\tarnwick\\velkaro\\tform1", "PATH").has_value());
    // Unchanged, the file is written back byte for byte.
    EXPECT_EQ(file.Text(), text);
}

// Reads the file as a list of steps applied in order, the way an import would: a key may appear
// twice, and its sections add up.
TEST(RegistryFile, LaterLinesWinAndDeletionsCount) {
    const auto file = RegistryFile::Parse(
        "REGEDIT4\n\n"
        "[" +
        kKey +
        "]\n\"A\"=\"1\"\n\"B\"=\"1\"\n\"C\"=\"1\"\n\n"
        "[" +
        kKey +
        "]\n\"A\"=\"2\"\n\"B\"=-\n\n"
        "[-HKEY_CURRENT_USER\\Software\\Other]\n\n"
        "[HKEY_CURRENT_USER\\Software\\Gone\\Deep]\n\"X\"=\"1\"\n\n"
        "[-HKEY_CURRENT_USER\\Software\\Gone]\n");
    // A is set in both sections and the second wins. B is removed by its "=-" line, while C, which
    // the second section does not mention, keeps its value from the first.
    EXPECT_EQ(file.Value(kKey, "A"), RegValue::String("2"));
    EXPECT_FALSE(file.Value(kKey, "B").has_value());
    EXPECT_EQ(file.Value(kKey, "C"), RegValue::String("1"));
    // No line names this key; it exists because kKey lies below it.
    EXPECT_TRUE(file.KeyExists("HKEY_CURRENT_USER\\Software\\Tarnwick"));
    // Paths are compared by whole components, so the first letters of Tarnwick do not count as a
    // key.
    EXPECT_FALSE(file.KeyExists("HKEY_CURRENT_USER\\Software\\Tarn"));
    // Deleting Gone takes Deep and its value with it, although the deletion line names the parent
    // alone.
    EXPECT_FALSE(file.KeyExists("HKEY_CURRENT_USER\\Software\\Gone\\Deep"));
    EXPECT_FALSE(file.Value("HKEY_CURRENT_USER\\Software\\Gone\\Deep", "X").has_value());
    EXPECT_TRUE(file.KeyExists("HKEY_CURRENT_USER\\Software"));
}

TEST(RegistryFile, ChangesOnlyWhatIsSet) {
    // The uneven spaces, the comment and the oddly indented continuation would be lost if the file
    // were rebuilt from its parsed values, so they show that untouched lines are copied as they
    // were.
    const std::string other =
        "; kept by hand\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"Size\"  =  dword:00000010\n"
        "\"Blob\"=hex(5):00,00,\\\n"
        "    00,01\n"
        "\n";
    auto file =
        RegistryFile::Parse("REGEDIT4\n\n" + other + "[" + kKey + "]\n\"A\"=\"1\"\n\"B\"=dword:1\n\n");
    // The lower-case b finds the existing B. Its line is replaced in place and keeps the spelling
    // of the file, even though the type changes from dword to text.
    file.SetValue(kKey, "b", RegValue::String("two"));
    file.SetValue(kKey, "C", RegValue::String("new"));
    file.SetValue(kKey + "\\Sub", "D", RegValue::String("x"));
    // C goes directly after the last value of its section, before the blank line, and the missing
    // Sub key gets a section at the end. New lines end in LF here because the file does.
    EXPECT_EQ(file.Text(), "REGEDIT4\n\n" + other + "[" + kKey +
                               "]\n\"A\"=\"1\"\n\"B\"=\"two\"\n\"C\"=\"new\"\n\n" + "[" + kKey +
                               "\\Sub]\n\"D\"=\"x\"\n\n");
}

TEST(RegistryFile, NewFileLooksLikeAnExport) {
    RegistryFile file;
    file.CreateKey("HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro");
    file.CreateKey("HKEY_CURRENT_USER\\Software\\Tarnwick");  // exists already, below-key counts
    // This also creates the section for kKey, for which there was no CreateKey call.
    file.SetValue(kKey, "Name", RegValue::String(R"(say "hi" \o/)"));
    file.SetValue(kKey, "", RegValue::String("d"));
    // Inside the quotes both the quote and the backslash are escaped, and the value with the empty
    // name is written as @. Sections and values come in the order they were added.
    EXPECT_EQ(file.Text(),
              "REGEDIT4\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro]\r\n\r\n"
              "[" +
                  kKey +
                  "]\r\n"
                  R"("Name"="say \"hi\" \\o/")"
                  "\r\n"
                  "@=\"d\"\r\n\r\n");
}

TEST(RegistryFile, ValuesThatAreNotPlainTextSurviveAWriteAndARead) {
    // The values are stored as V0, V1 and so on, and the checks below refer to them by position,
    // so inserting one in the middle shifts V2 and V5. The explicit length 10 keeps the zero byte
    // inside the second text, where a plain literal would stop after "nul". The three-byte
    // REG_DWORD has no dword: spelling, as that stands for four bytes.
    const std::vector<RegValue> values = {
        RegValue::String("two\r\nlines"),
        {REG_SZ, std::string("nul\0inside", 10) + '\0'},
        {REG_SZ, "no terminator"},
        {REG_SZ, ""},
        {REG_DWORD, Bytes({1, 2, 3})},
        {REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12})},
        {REG_EXPAND_SZ, std::string("%HOME%\\x") + '\0'},
        {0x20000, "type beyond the usual"},
        {REG_BINARY, std::string(200, '\xab')},
        RegValue::String(std::string("\xcf\xf0\xe8\xe2\xe5\xf2")),  // cp1251 bytes stay bytes
    };
    RegistryFile file;
    for (std::size_t i = 0; i < values.size(); ++i) file.SetValue(kKey, "V" + std::to_string(i), values[i]);
    const std::string text = file.Text();
    // V5 holds 78 56 34 12, which is the number 12345678 with its low byte first. V2 has no
    // terminator; in quotes it would come back with one, so it has to be written as hex(1).
    for (const auto& line : {std::string("\"V5\"=dword:12345678"), std::string("\"V2\"=hex(1):")})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Long lists are wrapped the way an export wraps them.
    std::size_t start = 0;
    // Measures each line without its CR LF; the 200-byte binary value is the one that would run
    // far past 80 columns unwrapped.
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_LE(end - start, 80u);
        start = end + 2;
    }
    const auto again = RegistryFile::Parse(text);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.Value(kKey, "V" + std::to_string(i)), values[i]);
    }
}

// The message is compared in full, so both the wording and the line number are fixed here.
TEST(RegistryFile, RejectsWhatIsNotAnExport) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "line 1: the file does not start with REGEDIT4 or Windows Registry Editor Version 5.00"},
        {"Windows Registry Editor Version 4.00\r\n",
         "line 1: the file does not start with REGEDIT4 or Windows Registry Editor Version 5.00"},
        {kUtf16Bom + Utf16("REGEDIT4\r\n[K]\r\n"), "line 1: a REGEDIT4 file has no byte order mark"},
        {kUtf8Bom + "REGEDIT4\r\n[K]\r\n", "line 1: a REGEDIT4 file has no byte order mark"},
        // An odd byte count, and a file cut in the middle of a value.
        {kUtf16Bom + Utf16(kVersion5 + "\r\n[K]\r\n\"A\"=\"1\"\r\n") + "\r",
         "line 4: the file ends in half a UTF-16 character"},
        {kUtf16Bom + Utf16(kVersion5 + "\r\n[K]\r\n\"A\"=\"Кни"), "line 3: a quote is not closed"},
        {kVersion5 + "\n[K]\n\"A\"=\"\xCA\xED\"\n", "line 3: a line is not UTF-8"},
        {"REGEDIT4\n\"A\"=\"1\"\n", "line 2: a value comes before the first key"},
        {"REGEDIT4\n[K\n", "line 2: a key line does not end with ]"},
        {"REGEDIT4\n[]\n", "line 2: a key has no name"},
        {"REGEDIT4\n[K]\n\"A=\"1\"\n", "line 3: a value name is not followed by ="},
        {"REGEDIT4\n[K]\n\"A\"=\"1\n", "line 3: a quote is not closed"},
        {"REGEDIT4\n[K]\n\"A\"=\"1\" x\n", "line 3: text follows a quoted value"},
        {"REGEDIT4\n[K]\n\"A\"=dword:123456789\n", "line 3: a dword is not 1 to 8 hex digits"},
        {"REGEDIT4\n[K]\n\"A\"=hex:0g\n", "line 3: a byte is not two hex digits"},
        {"REGEDIT4\n[K]\n\"A\"=hex:01,,02\n", "line 3: a byte is not two hex digits"},
        {"REGEDIT4\n[K]\n\"A\"=hex(zz):01\n", "line 3: a hex type is not a hex number"},
        {"REGEDIT4\n[K]\n\"A\"=hex:01,\\\n", "line 3: a continued line is the last line"},
        {"REGEDIT4\n[K]\n\"A\"=qword:1\n", "line 3: a value has a form that is not known"},
        {"REGEDIT4\n[K]\ngarbage\n", "line 3: a line is neither a key nor a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            RegistryFile::Parse(c.text);
            // Reached if Parse returns normally; without it a wrongly accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const ERegistryFileError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

TEST(RegistryFile, Version5IsReadInEveryEncodingAndWrittenBackInIt) {
    // In contrast to REGEDIT4, a backslash followed by n or r in Lines means a real line feed or
    // carriage return here. A doubled backslash is one backslash, and the unknown pair before d
    // stays as written.
    const std::string body = kVersion5 +
                             "\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                             "\"X\"=dword:00000005\r\n"
                             "\"Blob\"=hex(0):01,\\\r\n"
                             "  02\r\n\r\n"
                             "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n\r\n"
                             "[" +
                             kKey +
                             "]\r\n"
                             "\"EdPref_Text\"=\"Книга\"\r\n"
                             R"("EdDir_Text"="C:\\Книги\\\"Толстой\"")"
                             "\r\n"
                             "\"Home\"=hex(2):25,00,48,00,25,00,00,00\r\n"
                             R"("Lines"="a\nb\rc\\n\d")"
                             "\r\n"
                             "@=\"\"\r\n"
                             "\"Gone\"=-\r\n\r\n";
    // Removes the CR characters of the line ends. The escape in Lines is a backslash and a letter,
    // so it is not touched.
    const auto lf = [](std::string text) {
        std::erase(text, '\r');
        return text;
    };
    struct Case {
        const char* name;
        RegistryFile::Form form;
        std::string text;
        // A plain function pointer is enough because the lambdas capture nothing; the byte order
        // marks they use are constants at namespace scope.
        std::string (*encode)(const std::string&);
    };
    const std::vector<Case> cases = {
        {"UTF-16LE", RegistryFile::Form::kVersion5Utf16, body,
         [](const std::string& text) { return kUtf16Bom + Utf16(text); }},
        {"UTF-8 with a byte order mark", RegistryFile::Form::kVersion5Utf8Bom, body,
         [](const std::string& text) { return kUtf8Bom + text; }},
        {"UTF-8 with LF", RegistryFile::Form::kVersion5Utf8, lf(body),
         [](const std::string& text) { return text; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.encode(c.text);
        RegistryFile file = RegistryFile::Parse(bytes);
        EXPECT_EQ(file.GetForm(), c.form);
        // True for the UTF-8 files too: the encoding of the file does not decide how values are
        // held, and in all three cases they are UTF-16LE.
        EXPECT_TRUE(file.Wide());
        EXPECT_EQ(file.Value(kKey, "EdPref_Text"), WideText("Книга"));
        EXPECT_EQ(file.TextOf(*file.Value(kKey, "EdDir_Text")), R"(C:\Книги\"Толстой")");
        // The bytes of a hex list are taken as they stand, two for each character, whatever the
        // encoding of the file around them.
        EXPECT_EQ(file.Value(kKey, "Home"), (RegValue{REG_EXPAND_SZ, Bytes({'%', 0, 'H', 0, '%', 0, 0, 0})}));
        EXPECT_EQ(file.Value(kKey, ""), WideText(""));
        // Wine's regedit writes line breaks as \n and \r.
        EXPECT_EQ(file.Value(kKey, "Lines"), WideText("a\nb\rc\\n\\d"));
        EXPECT_EQ(file.Value(kKey, "Gone"), std::nullopt);
        EXPECT_EQ(file.Value("HKEY_CURRENT_USER\\Software\\Other", "Blob"), (RegValue{REG_NONE, "\x01\x02"}));
        EXPECT_FALSE(file.KeyExists("HKEY_CURRENT_USER\\Software\\Gone"));
        EXPECT_EQ(file.Text(), bytes);

        // Values set to what they hold change nothing; a new text changes its own line only.
        file.SetValue(kKey, "EdPref_Text", file.TextValue("Книга"));
        // Home is plain text that could also be spelled another way; setting the same bytes must
        // leave its hex(2) line as it is.
        file.SetValue(kKey, "Home", *file.Value(kKey, "Home"));
        EXPECT_EQ(file.Text(), bytes);
        // The last character lies beyond U+FFFF, so it takes a surrogate pair in UTF-16 and four
        // bytes in UTF-8.
        file.SetValue(kKey, "EdPref_Text", file.TextValue("Том ☃ 𝄞"));
        std::string changed = c.text;
        // The first match is the EdPref_Text line; the folder in EdDir_Text ends in a different
        // letter and is not hit.
        changed.replace(changed.find("Книга"), std::string("Книга").size(), "Том ☃ 𝄞");
        EXPECT_EQ(file.Text(), c.encode(changed));
        EXPECT_EQ(RegistryFile::Parse(file.Text()).Value(kKey, "EdPref_Text"), WideText("Том ☃ 𝄞"));
    }
}

TEST(RegistryFile, UnicodeTextsThatAreNotPlainTextSurvive) {
    // A surrogate without its partner is no character, but the registry holds it all the same.
    const std::string lone = Utf16("x") + Bytes({0x00, 0xD8}) + Utf16("y");
    // The bytes 00 D8 are the code unit D800. UTF-8 has no valid form for it, so it cannot pass
    // through Utf16 and is put between two converted pieces.
    const std::string bytes = kUtf16Bom + Utf16(kVersion5 + "\r\n\r\n[" + kKey + "]\r\n\"A\"=\"x") +
                              Bytes({0x00, 0xD8}) + Utf16("y\"\r\n\r\n");
    RegistryFile file = RegistryFile::Parse(bytes);
    EXPECT_EQ(file.Value(kKey, "A"), (RegValue{REG_SZ, lone + std::string(2, '\0')}));
    // TextOf puts the replacement character U+FFFD in place of the lone surrogate, while Value
    // above still returns the original bytes.
    EXPECT_EQ(file.TextOf(*file.Value(kKey, "A")), "x\uFFFDy");
    EXPECT_EQ(file.Text(), bytes);

    // The second value has seven bytes, so its last character is cut in half. The fourth is 8-bit
    // text in a file that holds UTF-16, and its six bytes do not end in a zero code unit.
    const std::vector<RegValue> values = {
        WideText("two\r\nlines"),
        {REG_SZ, Utf16("odd") + '\0'},
        {REG_SZ, Utf16("nul") + std::string(2, '\0') + Utf16("inside") + std::string(2, '\0')},
        RegValue::String("8-bit"),
        WideText(""),
    };
    for (std::size_t i = 0; i < values.size(); ++i) file.SetValue(kKey, "V" + std::to_string(i), values[i]);
    const RegistryFile again = RegistryFile::Parse(file.Text());
    EXPECT_EQ(again.GetForm(), RegistryFile::Form::kVersion5Utf16);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.Value(kKey, "V" + std::to_string(i)), values[i]);
    }
    EXPECT_EQ(again.Value(kKey, "A"), file.Value(kKey, "A"));
    const std::string text = file.Text();
    // V4 is a proper empty text and is written in quotes; V3 would change if it were quoted, so
    // its bytes are listed, the single zero at the end included.
    EXPECT_NE(text.find(Utf16("\"V4\"=\"\"\r\n")), std::string::npos);
    EXPECT_NE(text.find(Utf16("\"V3\"=hex(1):38,2d,62,69,74,00\r\n")), std::string::npos);
}

// Found by fuzzing: a key listed only through keys below it took its values into whatever key
// came last in the file, so they were lost on the next read.
TEST(RegistryFile, ValueOfAKeyListedOnlyBelowItGetsAKeyOfItsOwn) {
    RegistryFile file = RegistryFile::Parse("REGEDIT4\r\n\r\n[" + kKey + "\\Sub]\r\n\"a\"=\"1\"\r\n");
    ASSERT_TRUE(file.KeyExists(kKey));
    file.SetValue(kKey, "Cnv_Width", RegValue::String("160"));
    const RegistryFile again = RegistryFile::Parse(file.Text());
    // Checks the object in memory and the one read back, since a value in the wrong section may
    // show in just one of them. The cast gives both pointers the same type, which the list needs.
    for (const RegistryFile* f : {static_cast<const RegistryFile*>(&file), &again}) {
        EXPECT_EQ(f->Value(kKey, "Cnv_Width"), RegValue::String("160"));
        // The new value must not end up in Sub, the last section of the file.
        EXPECT_EQ(f->Value(kKey + "\\Sub", "Cnv_Width"), std::nullopt);
        EXPECT_EQ(f->Value(kKey + "\\Sub", "a"), RegValue::String("1"));
    }
}

// Found by fuzzing: a line ending in two CRs lost one each time the file was written back.
TEST(RegistryFile, StrayCarriageReturnsAtLineEndsDoNotChangeTheFileOnEveryWrite) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
        // The last line has two CRs and no line end at all, so the end of the file is covered as
        // well.
        const std::string text = "REGEDIT4" + eol + "[" + kKey + "]\r\r" + eol + "\"a\"=hex:01\r\r";
        const std::string written = RegistryFile::Parse(text).Text();
        // The first write may differ from the input; what counts is that writing its result again
        // changes nothing more.
        EXPECT_EQ(RegistryFile::Parse(written).Text(), written);
        EXPECT_EQ(RegistryFile::Parse(written).Value(kKey, "a"), (RegValue{REG_BINARY, "\x01"}));
    }
}

}  // namespace
