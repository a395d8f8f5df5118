#pragma once
// Fixed-layout records as they lie in the record files: fixed strings, 16- and 32-bit
// integers, doubles and raw bytes, little endian and without gaps. A record type is a
// plain struct whose layout is declared once with RT_RECORD(Type, field, field, ...);
// the codec derives offsets and length from that declaration.
//
//     struct JrnRecord { rt::Raw<1> Kst; rt::PackedDate Datum; rt::Fixed<40> Text; double Betrag = 0; };
//     RT_RECORD(JrnRecord, Kst, Datum, Text, Betrag);
//     static_assert(rt::recordSize<JrnRecord>() == 52);
//
// Fields may also be std::array<T, N> of any field type, and nested record types.
#include "Codec.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rt {

// A fixed-length string: always N characters, padded with blanks, cut on assignment.
// Characters are Windows-1252 on disk (one byte each).
template <int N>
class Fixed {
public:
    static constexpr int size = N;
    Fixed() : s_(N, QChar(' ')) {}
    Fixed(const QString& s) { assign(s); }            // NOLINT: behaves like a string
    Fixed(const char* s) { assign(QString::fromUtf8(s)); }
    Fixed& operator=(const QString& s) { assign(s); return *this; }
    Fixed& operator=(const char* s) { assign(QString::fromUtf8(s)); return *this; }

    const QString& str() const { return s_; }
    operator QString() const { return s_; }           // NOLINT
    // The text without trailing blanks (and without trailing Chr(0)).
    QString trimmed() const
    {
        qsizetype n = s_.size();
        while (n > 0 && (s_[n - 1] == QChar(' ') || s_[n - 1] == QChar(0))) --n;
        return s_.left(n);
    }
    // Fills every character with c (Chr(0) for reserves).
    void fill(QChar c) { s_.fill(c, N); }
    bool operator==(const Fixed& o) const { return s_ == o.s_; }
    bool operator==(const QString& o) const { return s_ == o; }

private:
    void assign(const QString& s)
    {
        s_ = s.left(N);
        if (s_.size() < N) s_.append(QString(N - s_.size(), QChar(' ')));
    }
    QString s_;
};

// Raw bytes: reserves and binary characters, never transcoded. Zero when new.
template <int N>
struct Raw {
    static constexpr int size = N;
    std::array<quint8, N> b{};
    quint8& operator[](int i) { return b[i]; }
    quint8 operator[](int i) const { return b[i]; }
    void fill(quint8 v) { b.fill(v); }
    bool operator==(const Raw&) const = default;
    // The bytes as characters of codes 0..255, one character per byte, so a field of raw
    // bytes can be compared and copied as text without any conversion.
    QString chars() const { QString s; for (quint8 c : b) s.append(QChar(char16_t(c))); return s; }
    void setChars(const QString& s)
    {
        b.fill(0);
        for (int i = 0; i < N && i < s.size(); ++i) b[i] = quint8(s[i].unicode() & 0xFF);
    }
};

// A packed date: three raw bytes year-1900, month, day; all zero means no date.
// From 2028 on the year byte is 0x80 or above; it is never transcoded.
struct PackedDate {
    std::array<quint8, 3> b{};
    PackedDate() = default;
    PackedDate(int yearValue, int month, int day)
        : b{quint8(yearValue), quint8(month), quint8(day)} {}
    int year() const { return b[0]; }    // year value (year - 1900)
    int month() const { return b[1]; }
    int day() const { return b[2]; }
    bool isNull() const { return b[0] == 0 && b[1] == 0 && b[2] == 0; }
    // The three characters as string (codes 0..255), the form in which the
    // date helpers take packed dates.
    QString chars() const
    {
        const QChar c[3] = {QChar(char16_t(b[0])), QChar(char16_t(b[1])), QChar(char16_t(b[2]))};
        return QString(c, 3);
    }
    static PackedDate fromChars(const QString& s)
    {
        PackedDate d;
        for (int i = 0; i < 3 && i < s.size(); ++i) d.b[i] = quint8(s[i].unicode() & 0xFF);
        return d;
    }
    bool operator==(const PackedDate&) const = default;
};

// ---- layout declaration -------------------------------------------------------------

template <class T, class = void>
struct HasLayout : std::false_type {};
template <class T>
struct HasLayout<T, std::void_t<decltype(rtLayoutSize(static_cast<const T*>(nullptr)))>>
    : std::true_type {};

template <class T>
struct FieldSize;
template <> struct FieldSize<qint16> { static constexpr int value = 2; };
template <> struct FieldSize<quint16> { static constexpr int value = 2; };
template <> struct FieldSize<qint32> { static constexpr int value = 4; };
template <> struct FieldSize<quint32> { static constexpr int value = 4; };
template <> struct FieldSize<qint64> { static constexpr int value = 8; };
template <> struct FieldSize<quint8> { static constexpr int value = 1; };
template <> struct FieldSize<double> { static constexpr int value = 8; };
template <> struct FieldSize<float> { static constexpr int value = 4; };
template <> struct FieldSize<PackedDate> { static constexpr int value = 3; };
template <int N> struct FieldSize<Fixed<N>> { static constexpr int value = N; };
template <int N> struct FieldSize<Raw<N>> { static constexpr int value = N; };
template <class T, std::size_t N>
struct FieldSize<std::array<T, N>> { static constexpr int value = int(N) * FieldSize<T>::value; };
template <class T>
struct FieldSize {
    static_assert(HasLayout<T>::value, "field type has no record layout");
    static constexpr int value = rtLayoutSize(static_cast<const T*>(nullptr));
};

// Length in bytes of a record type declared with RT_RECORD.
template <class T>
constexpr int recordSize() { return FieldSize<T>::value; }

namespace detail {

struct Writer {
    char* p;
    void operator()(const char*, qint16 v) { put(v); }
    void operator()(const char*, quint16 v) { put(v); }
    void operator()(const char*, qint32 v) { put(v); }
    void operator()(const char*, quint32 v) { put(v); }
    void operator()(const char*, qint64 v) { put(v); }
    void operator()(const char*, quint8 v) { put(v); }
    void operator()(const char*, double v) { put(v); }
    void operator()(const char*, float v) { put(v); }
    void operator()(const char*, const PackedDate& d) { std::memcpy(p, d.b.data(), 3); p += 3; }
    template <int N> void operator()(const char*, const Raw<N>& r) { std::memcpy(p, r.b.data(), N); p += N; }
    template <int N> void operator()(const char*, const Fixed<N>& f)
    {
        const QString& s = f.str();
        for (int i = 0; i < N; ++i) *p++ = i < s.size() ? toCp1252(s[i]) : ' ';
    }
    template <class T, std::size_t N> void operator()(const char* n, const std::array<T, N>& a)
    {
        for (const T& x : a) (*this)(n, x);
    }
    template <class T> std::enable_if_t<HasLayout<T>::value> operator()(const char*, const T& rec)
    {
        rtVisit(rec, *this);
    }
    template <class V> void put(V v)
    {
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(p, &v, sizeof v);
        p += sizeof v;
    }
};

struct Reader {
    const char* p;
    void operator()(const char*, qint16& v) { get(v); }
    void operator()(const char*, quint16& v) { get(v); }
    void operator()(const char*, qint32& v) { get(v); }
    void operator()(const char*, quint32& v) { get(v); }
    void operator()(const char*, qint64& v) { get(v); }
    void operator()(const char*, quint8& v) { get(v); }
    void operator()(const char*, double& v) { get(v); }
    void operator()(const char*, float& v) { get(v); }
    void operator()(const char*, PackedDate& d) { std::memcpy(d.b.data(), p, 3); p += 3; }
    template <int N> void operator()(const char*, Raw<N>& r) { std::memcpy(r.b.data(), p, N); p += N; }
    template <int N> void operator()(const char*, Fixed<N>& f)
    {
        f = fromCp1252(p, N);
        p += N;
    }
    template <class T, std::size_t N> void operator()(const char* n, std::array<T, N>& a)
    {
        for (T& x : a) (*this)(n, x);
    }
    template <class T> std::enable_if_t<HasLayout<T>::value> operator()(const char*, T& rec)
    {
        rtVisit(rec, *this);
    }
    template <class V> void get(V& v)
    {
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
    }
};

struct OffsetFinder {
    const char* name;
    int pos = 0;
    int found = -1;
    template <class T> void operator()(const char* n, const T&)
    {
        if (found < 0 && std::strcmp(n, name) == 0) found = pos;
        pos += FieldSize<T>::value;
    }
};

} // namespace detail

// The record as its bytes on disk.
template <class T>
QByteArray encodeRecord(const T& rec)
{
    QByteArray out(recordSize<T>(), '\0');
    detail::Writer w{out.data()};
    rtVisit(rec, w);
    return out;
}

// The record from its bytes; missing bytes (short read) count as zero bytes.
template <class T>
void decodeRecord(const QByteArray& bytes, T& rec)
{
    QByteArray b = bytes;
    if (b.size() < recordSize<T>()) b.append(QByteArray(recordSize<T>() - b.size(), '\0'));
    detail::Reader r{b.constData()};
    rtVisit(rec, r);
}

template <class T>
T decodeRecord(const QByteArray& bytes)
{
    T rec;
    decodeRecord(bytes, rec);
    return rec;
}

// Offset of a top-level field by name, -1 when unknown (for golden layout tests).
template <class T>
int fieldOffset(const char* name)
{
    T rec{};
    detail::OffsetFinder f{name};
    rtVisit(rec, f);
    return f.found;
}

} // namespace rt

// ---- the declaration macro --------------------------------------------------------------

#define RT_PARENS ()
#define RT_EXPAND(...) RT_EXPAND4(RT_EXPAND4(RT_EXPAND4(RT_EXPAND4(__VA_ARGS__))))
#define RT_EXPAND4(...) RT_EXPAND3(RT_EXPAND3(RT_EXPAND3(RT_EXPAND3(__VA_ARGS__))))
#define RT_EXPAND3(...) RT_EXPAND2(RT_EXPAND2(RT_EXPAND2(RT_EXPAND2(__VA_ARGS__))))
#define RT_EXPAND2(...) RT_EXPAND1(RT_EXPAND1(RT_EXPAND1(RT_EXPAND1(__VA_ARGS__))))
#define RT_EXPAND1(...) __VA_ARGS__
#define RT_FOR_EACH(macro, data, ...) __VA_OPT__(RT_EXPAND(RT_FOR_EACH_HELPER(macro, data, __VA_ARGS__)))
#define RT_FOR_EACH_HELPER(macro, data, a1, ...) \
    macro(data, a1) __VA_OPT__(RT_FOR_EACH_AGAIN RT_PARENS(macro, data, __VA_ARGS__))
#define RT_FOR_EACH_AGAIN() RT_FOR_EACH_HELPER

#define RT_VISIT_FIELD(rec, f) v(#f, rec.f);
#define RT_SIZE_FIELD(Type, f) +::rt::FieldSize<decltype(Type::f)>::value

#define RT_RECORD(Type, ...)                                                      \
    template <class V>                                                            \
    inline void rtVisit(Type& r, V&& v) { RT_FOR_EACH(RT_VISIT_FIELD, r, __VA_ARGS__) } \
    template <class V>                                                            \
    inline void rtVisit(const Type& r, V&& v) { RT_FOR_EACH(RT_VISIT_FIELD, r, __VA_ARGS__) } \
    constexpr int rtLayoutSize(const Type*) { return 0 RT_FOR_EACH(RT_SIZE_FIELD, Type, __VA_ARGS__); }
