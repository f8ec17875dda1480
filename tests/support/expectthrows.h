#pragma once

// "This call must throw E, and this one": the check a test would otherwise
// write as a try/catch around a QFAIL. When it does not hold, the failure
// says what happened instead: nothing thrown (and what came back), another
// exception, or E with another message or kind.
//
//     VERIFY_THROWS(MathError, MathError::Overflow, [&] { store48(1e39L); });
//     VERIFY_THROWS(ConvertError, QStringLiteral("'x' is not a valid integer value"), [&] { parseInt32("x"); });
//     VERIFY_THROWS(PrintError, [](const PrintError &e) { return ...; }, [&] { ... });
//
// What is expected is one of: a predicate on the exception; a text, compared
// with the exception's message(); anything else, compared with its kind().
// The call comes last, so that commas inside it need no parentheses.

#include <QByteArray>
#include <QString>
#include <QTest>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tessaly::testing {

// The outcome of expectThrows: thrown is true when the call threw as
// expected; otherwise failure says why not.
struct ThrowCheck {
    bool thrown = false;
    QByteArray failure;
};

namespace detail {

// QTest's text for a value (the one QCOMPARE prints).
template <typename T>
QByteArray testText(const T &value)
{
    const std::unique_ptr<char[]> text(QTest::toString(value));
    return text ? QByteArray(text.get()) : QByteArray("(no text)");
}

} // namespace detail

template <typename E, typename Expected, typename Call>
ThrowCheck expectThrows(const char *name, const Expected &expected, Call &&call)
{
    const QByteArray type(name);
    try {
        using Result = std::invoke_result_t<Call &>;
        if constexpr (std::is_arithmetic_v<Result>) {
            const Result result = call();
            return {false, "no " + type + " thrown; the call returned " + detail::testText(result)};
        } else {
            call();
            return {false, "no " + type + " thrown"};
        }
    } catch (const E &e) {
        if constexpr (std::is_invocable_r_v<bool, const Expected &, const E &>) {
            if (!expected(e))
                return {false, type + " thrown, but not the one expected: " + QByteArray(e.what())};
        } else if constexpr (requires { e.message(); }) {
            const QString want = expected;
            const QString got = e.message();
            if (got != want)
                return {false, type + " thrown with the message " + detail::testText(got) + ", expected "
                                   + detail::testText(want)};
        } else {
            if (!(e.kind() == expected))
                return {false, type + " thrown of kind " + detail::testText(e.kind()) + ", expected "
                                   + detail::testText(expected)};
        }
        return {true, {}};
    } catch (const std::exception &e) {
        return {false, "another exception than " + type + " thrown: " + QByteArray(e.what())};
    } catch (...) {
        return {false, "something that is not a std::exception thrown, expected " + type};
    }
}

} // namespace tessaly::testing

// In a test function: fails it with the reason unless the call (the last
// argument) throws ExceptionType as expected.
#define VERIFY_THROWS(ExceptionType, expected, ...)                                                                   \
    do {                                                                                                               \
        const ::tessaly::testing::ThrowCheck verifyThrows_ =                                                           \
            ::tessaly::testing::expectThrows<ExceptionType>(#ExceptionType, expected, __VA_ARGS__);                   \
        QVERIFY2(verifyThrows_.thrown, verifyThrows_.failure.constData());                                             \
    } while (false)
