#pragma once
// The one way XML from outside (operator documents, exchange files, feeds,
// downloaded updates) becomes a tree. Every document is bounded by a set of
// limits before and while it is read: its size, the tags it holds, the
// nesting depth and every single name, text and attribute value. A document
// type declaration is refused (its entities are never expanded, nothing it
// names is loaded), and so is a character XML cannot carry. The declared
// encoding is honoured: the bytes are read as UTF-8, UTF-16 or UTF-32 (by
// their byte order mark), US-ASCII and ISO-8859-1 as windows-1252 (as
// browsers do), ISO-8859-15, or another common single-byte encoding the
// platform converts, and any other declared encoding is refused rather than
// misread. Each reader then applies only its own element rules.

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace pn::xml {

struct XmlLimits {
    qint64 bytes;           // the whole document
    int depth;              // nodes below the document node (the root element is at depth 1)
    qsizetype tags;         // '<' characters, counted before anything is parsed
    qsizetype textLength;   // bytes of one name, text or attribute value (UTF-8)
};

// What a document whose only damage is unclosed or mismatched tags becomes.
enum class Damage {
    Refused,            // not a document
    ReadAsFarAsItGoes,  // the tree up to the damage, like a repair pass
};

// Which whitespace-only texts stay nodes of their own; by default they are
// dropped. A reader that keeps a text as written (indentation it copies,
// a name of blanks) asks for them.
enum class BlankText {
    Dropped,
    Kept,           // every one
    KeptWhenAlone,  // only one that is an element's whole content
};

// What becomes of a document type declaration.
enum class DocumentType {
    Refused,
    // One without an internal subset (a public identifier only, as old feeds
    // carry) is passed over and left out of the tree; one with a subset, where
    // entities are declared, is still refused.
    SkippedWithoutSubset,
};

struct XmlRead {
    enum class Status { Read, Missing, Invalid };
    Status status = Status::Invalid;
    std::shared_ptr<pugi::xml_document> document;  // set when Read
    QString error;                                 // what is wrong, for the user and the log

    explicit operator bool() const { return status == Status::Read; }
};

XmlRead parseBoundedXml(const QByteArray& bytes, const XmlLimits& limits, Damage damage = Damage::Refused,
                        BlankText blanks = BlankText::Dropped, DocumentType doctype = DocumentType::Refused);
// Reads a regular file (never a FIFO or a device), refusing it by its size
// before anything is parsed; a missing file is Missing. Errors name the path.
XmlRead readBoundedXml(const QString& path, const XmlLimits& limits, Damage damage = Damage::Refused,
                       BlankText blanks = BlankText::Dropped);

// Why a document would be refused for a text in `subtree` (the node and every
// node below it): one longer than `textLength` bytes or holding a character
// XML cannot carry; empty when every text passes. Writers check what they
// build with it, so that a file the application writes always reads back.
QString textProblem(pugi::xml_node subtree, qsizetype textLength);

// Visits `top` and every node below it in document order, with each node's
// depth below `top` (0 for `top`), until `visit` answers false. No recursion,
// so a deeply nested tree cannot exhaust the stack. Answers whether the walk
// went to the end.
template <typename Visit>
bool walkXml(pugi::xml_node top, Visit&& visit) {
    int depth = 0;
    pugi::xml_node node = top;
    while (node) {
        if (!visit(node, depth)) return false;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == top) return true;
        node = node.next_sibling();
    }
    return true;
}

}  // namespace pn::xml
