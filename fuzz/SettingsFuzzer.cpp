// The settings file parser: any text either reads as a registry export or is refused with a
// message, in every form it is read in (8-bit, UTF-16LE, UTF-8). A file that reads is written
// back so that it reads the same and keeps its form, and a value set into it reads back
// exactly, whatever bytes it holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/i18n/Language.h"
#include "core/settings/RegistryFile.h"

namespace {

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "settings fault: %s\n", what);
    std::abort();
}

const char* const kNames[] = {"FormVersion", "Flags",        "ShowCmd",       "NormPos", "Cnv_Width",
                              "EdDir_Text",  "Cnv_FontName", "Cnv_FontStyle", "",        "a"};

void CheckSameValues(const RegistryFile& a, const RegistryFile& b, const std::string& key,
                     const std::string& extraName) {
    if (a.KeyExists(key) != b.KeyExists(key)) Fail("a key changed on the way through the file");
    for (const char* name : kNames)
        if (a.Value(key, name) != b.Value(key, name)) Fail("a value changed on the way through the file");
    if (a.Value(key, extraName) != b.Value(key, extraName))
        Fail("a value changed on the way through the file");
}

}  // namespace

// The properties checked below read the messages' English wording, whatever the locale.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLanguage(Language::English);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Names and keys come from the program, never from a user, so they are plain text here.
    std::string name = in.ConsumeRandomLengthString(16);
    std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
    const std::string key = in.PickValueInArray<std::string>(
        {kSection, "HKEY_CURRENT_USER\\Software", "hkey_current_user\\software\\tarnwick\\velkaro\\tform1",
         "HKEY_CURRENT_USER\\Other"});
    const auto type = in.PickValueInArray<TRegDataType>({REG_SZ, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD,
                                                         REG_MULTI_SZ, REG_QWORD, REG_NONE, 0x12345678});
    const std::string valueData = in.ConsumeRandomLengthString(200);
    const int form = in.ConsumeIntegralInRange(0, 3);
    std::string text = in.ConsumeRemainingBytesAsString();
    if (form == 1) {
        // The bytes as UTF-16LE: odd counts, lone surrogates, any unit at all.
        text = "\xFF\xFE" + text;
    } else if (form == 2) {
        // Text-like input as UTF-16LE, so that the parser beyond the header is reached.
        std::string wide = "\xFF\xFE";
        for (char c : text) wide += {c, '\0'};
        text = wide;
    } else if (form == 3) {
        text = "\xEF\xBB\xBF" + text;
    }

    RegistryFile file;
    try {
        file = RegistryFile::Parse(text);
    } catch (const ERegistryFileError& error) {
        if (error.Message().rfind("line ", 0) != 0) Fail("a refusal that names no line");
        return 0;
    }

    // In a Unicode file the program's names are UTF-8; plain ASCII stands for them here.
    if (file.Wide()) std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });

    const std::string written = file.Text();
    RegistryFile again;
    try {
        again = RegistryFile::Parse(written);
    } catch (const ERegistryFileError&) {
        Fail("a file this program wrote does not read back");
    }
    if (again.Text() != written) Fail("writing a file back changes it again");
    if (again.GetForm() != file.GetForm()) Fail("writing a file back changes its form");
    CheckSameValues(file, again, key, name);

    const RegValue value{type, valueData};
    file.SetValue(key, name, value);
    if (file.Value(key, name) != value) Fail("a value set does not read back");
    if (!file.KeyExists(key)) Fail("setting a value made no key");
    try {
        again = RegistryFile::Parse(file.Text());
    } catch (const ERegistryFileError&) {
        Fail("a file with a value set does not read back");
    }
    if (again.Value(key, name) != value) Fail("a value set does not survive the file");
    CheckSameValues(file, again, key, name);
    return 0;
}
