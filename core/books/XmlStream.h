#pragma once

#include <string>
#include <string_view>

// XML read in one pass, element by element, with nothing kept: a big book costs no tree. The
// parser never reaches the network, loads no DTD and knows no entity that a document declares
// itself, so an entity bomb or a reference to an outside file is a reference to an undeclared
// entity: broken XML.
class XmlStream {
public:
    // An element's attributes as the parser hands them over, for the time of the call.
    class Attributes {
    public:
        Attributes(const unsigned char** values, int count) : values_(values), count_(count) {}
        // The value of the attribute of that local name in any namespace, or "".
        std::string Value(std::string_view localName) const;

    private:
        const unsigned char** values_;
        int count_;
    };

    class Handler {
    public:
        virtual ~Handler() = default;
        // An element begins or ends; the name is local, without its namespace prefix.
        virtual void Start(std::string_view localName, const Attributes& attributes) = 0;
        virtual void End(std::string_view localName) = 0;
        // Character data, in UTF-8, in as many pieces as the parser likes.
        virtual void Text(std::string_view utf8) = 0;
        // A reason to stop reading ("" to go on), asked after every element start.
        virtual std::string Refusal() const { return {}; }
    };

    // book names the file in messages, member the part of an archive ("" for a whole file).
    // Throws EBookError "... broken XML [in <member>] at line <n>: <what>" for XML that is not
    // well formed, or with the handler's refusal.
    static void Parse(std::string_view bytes, Handler& handler, const std::string& book,
                      const std::string& member);
    // The same from an open file, read a piece at a time; book is its path. Throws EFOpenError
    // "Cannot open file <book>" when reading fails.
    static void ParseFile(int fd, Handler& handler, const std::string& book);
};
