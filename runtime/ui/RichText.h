#pragma once
// rt::RichText: a QTextDocument with the operations the document engine and the
// document editor use, addressed by character position and measured in twips.
//
// Positions are 0-based character positions; every paragraph break and line break
// counts as one character and reads as "\n" in text(). Lengths (indents, tab stops)
// are twips. A negative length means "to the end". Ranges are clipped to the text.
//
// It either owns its document or works on one it is given (a QTextEdit's), which it
// does not own. Files are RTF (our reader and writer) or plain Windows-1252 text,
// written in place (the file keeps its identity, and so the locks others hold on it).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextOption>

#include <memory>
#include <optional>

class QTextDocument;

namespace rt {

// Character format of a range; an attribute the range holds mixed is empty when read.
// When applied, only the attributes that are set change.
struct CharFormat {
    std::optional<QString> font = {};   // family name
    std::optional<double> size = {};    // points
    std::optional<bool> bold = {}, italic = {}, underline = {}, strike = {};
    std::optional<int> raise = {};      // base line offset in twips; 0 = none, < 0 lowered
};

// Paragraph format of a range, read and applied the same way.
struct ParaFormat {
    std::optional<Qt::Alignment> align = {};   // Qt::AlignLeft, AlignHCenter, AlignRight, AlignJustify
    std::optional<int> leftIndent = {}, rightIndent = {}, firstIndent = {};   // twips; first line relative to left
    std::optional<QList<int>> tabs = {};       // left tab stops in twips; an empty list = none
    std::optional<bool> pageBreakBefore = {};
};

class RichText {
public:
    RichText();                                  // owns a new, empty document
    explicit RichText(QTextDocument* doc);       // works on doc, which must outlive it
    ~RichText();
    RichText(const RichText&) = delete;
    RichText& operator=(const RichText&) = delete;

    QTextDocument* document() const { return doc_; }

    // ---- Content ----
    void clear();
    int length() const;                           // number of character positions
    QString text() const;                         // whole text, breaks as "\n"
    QString text(int start, int length) const;

    // Appends at the end: plain text (CR LF, CR, LF make paragraphs) in the format
    // at the end, or a whole RTF document (several may follow one another).
    void appendText(const QString& text);
    void appendRtf(const QByteArray& rtf);
    // RTF when the string begins with "{\rtf", otherwise plain text.
    void append(const QString& rtfOrText);
    void insertText(int pos, const QString& text);
    void insertRtf(int pos, const QByteArray& rtf);

    // ---- Find and select ----
    // First occurrence of `what` at or after `from`, ignoring case unless asked; -1.
    int find(const QString& what, int from = 0, bool matchCase = false) const;
    void select(int start, int length);
    int selStart() const { return sel_.selectionStart(); }
    int selLength() const { return sel_.selectionEnd() - sel_.selectionStart(); }
    QString selText() const { return text(selStart(), selLength()); }
    // A cursor over the range, e.g. to hand a selection to a QTextEdit.
    QTextCursor cursor(int start, int length) const;

    // ---- Formats ----
    // An empty range reads the format that typing at `start` would get.
    CharFormat charFormat(int start, int length) const;
    void setCharFormat(int start, int length, const CharFormat& f);
    ParaFormat paraFormat(int start, int length) const;   // of the paragraphs the range touches
    void setParaFormat(int start, int length, const ParaFormat& f);

    // ---- Editing ----
    void remove(int start, int length);
    // The new text takes the format of the first replaced character.
    void replace(int start, int length, const QString& text);

    // ---- Ranges as RTF and between documents ----
    QByteArray rtf(int start = 0, int length = -1) const;
    // Replaces dst's whole content by this range, formats included.
    void copyTo(int start, int length, RichText& dst) const;

    // ---- Files ---- (false when the file cannot be read or written)
    // A file that is not RTF loads as plain text.
    bool loadRtf(const QString& path);
    bool saveRtf(const QString& path) const;
    bool loadText(const QString& path);          // Windows-1252, paragraphs by CR LF/CR/LF
    bool saveText(const QString& path) const;    // Windows-1252, CR LF between paragraphs

private:
    struct Range { int a, z; };
    Range range(int start, int length) const;

    std::unique_ptr<QTextDocument> own_;
    QTextDocument* doc_;
    QTextCursor sel_;
};

} // namespace rt
