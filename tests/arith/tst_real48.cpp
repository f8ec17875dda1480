/*
 * Checks how store48 rounds a long double to a 40-bit significand and which inputs it refuses with
 * a MathError. Each _data slot fills a table, and Qt Test runs the matching slot once per row.
 * Column names and types must agree between the two.
 */
#include "expectthrows.h"

#include "arith/matherror.h"
#include "arith/real48.h"

#include <QTest>

#include <cmath>

using namespace tessaly;

Q_DECLARE_METATYPE(MathError::Kind)

class TestReal48 : public QObject {
    Q_OBJECT
private slots:
    void rounds_data();
    void rounds();
    void failures_data();
    void failures();
};

void TestReal48::rounds_data()
{
    QTest::addColumn<long double>("input");
    QTest::addColumn<double>("expected");

    QTest::newRow("zero") << 0.0L << 0.0;
    QTest::newRow("exact integer") << 100000.0L << 100000.0;
    // 786.7 lies between 2^9 and 2^10, so the last of its 40 bits is worth 2^-30; scaling by 2^30,
    // rounding and scaling back gives the expected value.
    QTest::newRow("786.7 to 40 bits") << 786.7L << std::ldexp(std::round(std::ldexp(786.7, 30)), -30);
    QTest::newRow("tie rounds up") << 1.0L + 0x1p-40L << 1.0 + 0x1p-39;
    QTest::newRow("negative tie rounds away") << -(1.0L + 0x1p-40L) << -(1.0 + 0x1p-39);
    QTest::newRow("below tie rounds down") << 1.0L + 0x1p-41L << 1.0;
    QTest::newRow("above tie rounds up") << 1.0L + 0x1p-40L + 0x1p-60L << 1.0 + 0x1p-39;
    QTest::newRow("smallest kept") << 0x1p-128L << 0x1p-128;
    QTest::newRow("below range is zero") << 0x1p-129L << 0.0;
    QTest::newRow("negative below range is zero") << -0x1.fp-129L << 0.0;
    QTest::newRow("largest kept") << 0x1p127L - 0x1p87L << 0x1p127 - 0x1p87;
}

void TestReal48::rounds()
{
    QFETCH(long double, input);
    QFETCH(double, expected);
    QCOMPARE(store48(input), expected);
}

void TestReal48::failures_data()
{
    QTest::addColumn<long double>("input");
    QTest::addColumn<MathError::Kind>("kind");

    QTest::newRow("2^127") << 0x1p127L << MathError::Overflow;
    // Halfway between the largest value, 2^127 - 2^87, and 2^127: the tie goes away from zero and
    // so out of range.
    QTest::newRow("rounds up to 2^127") << 0x1p127L - 0x1p86L << MathError::Overflow;
    QTest::newRow("negative beyond range") << -1e39L << MathError::Overflow;
    QTest::newRow("infinity") << (long double)INFINITY << MathError::Overflow;
    QTest::newRow("nan") << (long double)NAN << MathError::InvalidOperation;
}

void TestReal48::failures()
{
    QFETCH(long double, input);
    QFETCH(MathError::Kind, kind);
    VERIFY_THROWS(MathError, kind, [&] { store48(input); });
}

QTEST_APPLESS_MAIN(TestReal48)
#include "tst_real48.moc"
