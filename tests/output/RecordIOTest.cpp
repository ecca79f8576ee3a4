// Tests of the record writer and its sinks, the bounds-checked reader and the numeric helpers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/GeomHelpers.h"
#include "output/RecordIO.h"
#include "support/WrittenBytes.h"

namespace ase2bzm {
namespace {

using test::Bytes;
using test::bytesWritten;
using test::hexOf;

TEST(WriteScalars, IntegersGoOutLeastSignificantByteFirst) {
    struct Case {
        int32_t value;
        const char* bytes;
    } cases[] = {
        {kTagXYZS, "53 5A 59 58"},
        {-1, "FF FF FF FF"},
        {0x01020304, "04 03 02 01"},
        {std::numeric_limits<int32_t>::min(), "00 00 00 80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexOf(bytesWritten([&](ByteWriter& f) { WriteInt(f, c.value); })), c.bytes) << c.value;
    }
}

// A sink that keeps every hand-over apart, and fails from the one numbered `failAt` on.
struct PieceSink : ByteSink {
    std::vector<Bytes> pieces;
    size_t failAt = SIZE_MAX;
    bool Put(const unsigned char* data, size_t size) override {
        if (pieces.size() >= failAt) {
            errno = ENOSPC;
            return false;
        }
        pieces.emplace_back(data, data + size);
        return true;
    }
    Bytes all() const {
        Bytes out;
        for (const Bytes& p : pieces) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

// With a chunk of 6 bytes, a word after a byte straddles the first hand-over and the next ones fall at every
// offset of the chunk; a block of a chunk or more goes on whole, behind what was held.
TEST(ByteWriter, ChunksKeepTheBytesInOrderAndLargeBlocksGoOnWhole) {
    PieceSink sink;
    ByteWriter out(&sink, 6);
    WriteByte(out, 0xAA);
    for (int32_t i = 1; i <= 4; ++i) WriteInt(out, 0x01020300 + i);
    WriteByte(out, 0xBB);
    const Bytes block = {1, 2, 3, 4, 5, 6, 7};
    out.Append(block.data(), block.size());
    out.Append(block.data(), 2);
    EXPECT_EQ(out.Written(), 18 + 7 + 2);
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(hexOf(sink.all()), "AA 01 03 02 01 02 03 02 01 03 03 02 01 04 03 02 01 BB 01 02 03 04 05 06 07 01 02");
    for (const Bytes& piece : sink.pieces) EXPECT_TRUE(piece.size() <= 6 || piece == block) << hexOf(piece);
    EXPECT_TRUE(std::find(sink.pieces.begin(), sink.pieces.end(), block) != sink.pieces.end());
    EXPECT_EQ(sink.pieces.back(), (Bytes{1, 2}));
}

// Without a sink nothing is handed on: the buffer grows past its first room and holds everything.
TEST(ByteWriter, WithoutASinkEverythingStaysHeld) {
    ByteWriter out(nullptr, 3);
    for (int32_t i = 0; i < 5; ++i) WriteInt(out, i);
    const Bytes block(10, 0x55);
    out.Append(block.data(), block.size());
    EXPECT_TRUE(out.Flush());
    ASSERT_EQ(out.Size(), 30u);
    EXPECT_EQ(out.Written(), 30);
    const Bytes held(out.Data(), out.Data() + out.Size());
    EXPECT_EQ(test::wordsOf(held), (std::vector<uint32_t>{0, 1, 2, 3, 4, 0x55555555, 0x55555555, 0xDEADBEEF}));
}

// The first failed hand-over decides: its errno is kept, nothing after it reaches the sink, and the count
// of bytes put goes on, so a caller can still compare it with its plan.
TEST(ByteWriter, AFailedHandOverIsKeptAndNothingFollowsIt) {
    PieceSink sink;
    sink.failAt = 1;
    ByteWriter out(&sink, 4);
    for (int32_t i = 0; i < 4; ++i) WriteInt(out, i);
    EXPECT_FALSE(out.Ok());
    EXPECT_EQ(out.Error(), ENOSPC);
    sink.failAt = SIZE_MAX;  // a sink that recovers gets nothing more: the bytes would be out of order
    WriteInt(out, 9);
    EXPECT_FALSE(out.Flush());
    EXPECT_EQ(out.Written(), 20);
    EXPECT_EQ(sink.pieces, (std::vector<Bytes>{Bytes{0, 0, 0, 0}}));
}

// A descriptor sink writes everything through a pipe, in order, and names the reason a file refuses bytes.
TEST(DescriptorSink, WritesThroughAPipeAndReportsAFullDevice) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Bytes sent(3 * ByteWriter::kChunkBytes + 5);
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<unsigned char>(i * 7 + i / 251);
    std::thread writer([&] {
        DescriptorSink sink(ends[1]);
        ByteWriter out(&sink);
        for (unsigned char b : sent) WriteByte(out, b);
        EXPECT_TRUE(out.Flush());
        ::close(ends[1]);
    });
    Bytes received;
    unsigned char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        received.insert(received.end(), buffer, buffer + n);
    writer.join();
    ::close(ends[0]);
    EXPECT_TRUE(received == sent);

    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    DescriptorSink sink(full);
    ByteWriter out(&sink, 8);
    for (int32_t i = 0; i < 4; ++i) WriteInt(out, i);
    EXPECT_FALSE(out.Flush());
    EXPECT_EQ(out.Error(), ENOSPC);
    ::close(full);
}

TEST(WriteScalars, TagLettersAppearReversedInTheFile) {
    struct Case {
        int32_t tag;
        const char* inFile;
    } cases[] = {
        {kTagBZM4, "4MZB"}, {kTagXYZS, "SZYX"}, {kTagPLAN, "NALP"}, {kTagNORM, "MRON"},
        {kTagSTRN, "NRTS"}, {kTagPRIM, "MIRP"}, {kTagHAND, "DNAH"},
    };
    for (const Case& c : cases) {
        Bytes b = bytesWritten([&](ByteWriter& f) { WriteInt(f, c.tag); });
        EXPECT_EQ(std::string(b.begin(), b.end()), c.inFile);
    }
    EXPECT_EQ(kTagPRIM, 0x5052494D);
    EXPECT_EQ(kTagHAND, 0x48414E44);
}

TEST(WriteScalars, ByteKeepsOnlyTheLowEightBits) {
    EXPECT_EQ(hexOf(bytesWritten([](ByteWriter& f) { WriteByte(f, 0x17F); })), "7F");
    EXPECT_EQ(hexOf(bytesWritten([](ByteWriter& f) { WriteByte(f, -1); })), "FF");
    EXPECT_EQ(hexOf(bytesWritten([](ByteWriter& f) {
                  WriteByte(f, 0x20);
                  WriteByte(f, 0);
              })),
              "20 00");
}

TEST(WriteScalars, FloatIsTheNearestSinglePrecisionValue) {
    const double oneAndHalfUlp = 1.0 + std::ldexp(1.0, -24);  // exactly between 1 and the next float
    struct Case {
        double value;
        const char* bytes;
    } cases[] = {
        {1.0, "00 00 80 3F"},
        {0.1, "CD CC CC 3D"},                                   // 0x3DCCCCCD, the float nearest 0.1
        {1.0 / 3.0, "AB AA AA 3E"},                             // 0x3EAAAAAB
        {oneAndHalfUlp, "00 00 80 3F"},                         // a tie goes to the even mantissa
        {oneAndHalfUlp + std::ldexp(1.0, -40), "01 00 80 3F"},  // just above the tie rounds up
        {-0.0, "00 00 00 80"},
        {-4.0, "00 00 80 C0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexOf(bytesWritten([&](ByteWriter& f) { WriteFloat(f, c.value); })), c.bytes) << c.value;
    }
}

TEST(ByteReader, ReadsLittleEndianWordsAndFloats) {
    ByteReader r(Bytes{0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(ReadInt(r), 0x01020304);
    EXPECT_EQ(ReadFloat(r), 1.0f);
    EXPECT_EQ(ReadInt(r), -1);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Position(), 12);
}

TEST(ByteReader, ShortReadFailsOnceAndStaysFailed) {
    ByteReader r(Bytes{1, 0, 0, 0, 2, 0});
    EXPECT_EQ(ReadInt(r), 1);
    EXPECT_EQ(ReadInt(r), 0);  // only two bytes remain
    EXPECT_FALSE(r.Ok());
    const std::string first = r.Error();
    EXPECT_FALSE(first.empty());
    // After a failure every later read yields 0, even from a valid position.
    EXPECT_TRUE(r.Seek(0));
    EXPECT_EQ(ReadInt(r), 0);
    EXPECT_EQ(r.ReadRawByte(), 0);
    EXPECT_EQ(r.Error(), first);
}

TEST(ByteReader, SeekOutsideTheDataFails) {
    struct Case {
        int64_t position;
        bool ok;
    } cases[] = {{0, true}, {4, true}, {5, false}, {-1, false}};
    for (const Case& c : cases) {
        ByteReader r(Bytes{1, 2, 3, 4});
        EXPECT_EQ(r.Seek(c.position), c.ok) << c.position;
        EXPECT_EQ(r.Ok(), c.ok) << c.position;
    }
    ByteReader r(Bytes{1, 2, 3, 4});
    EXPECT_TRUE(r.Fits(0, 4));
    EXPECT_FALSE(r.Fits(1, 4));
    EXPECT_FALSE(r.Fits(0, -1));
    EXPECT_TRUE(r.Fits(4, 0));
}

TEST(NumericHelpers, AcosDegreesUsesTheDecimalFactor) {
    // pi/2 times 57.295779513 falls just short of 90; rounded to float it is 90.
    EXPECT_DOUBLE_EQ(AcosDegrees(0), 89.99999999987068);
    EXPECT_LT(AcosDegrees(0), 90.0);
    EXPECT_EQ(roundToFloat(AcosDegrees(0)), 90.0f);
    EXPECT_DOUBLE_EQ(AcosDegrees(-1), 179.99999999974136);
    EXPECT_EQ(AcosDegrees(1), 0.0);
}

TEST(NumericHelpers, AbsValueKeepsNegativeZero) {
    EXPECT_EQ(AbsValue(-2.5f), 2.5f);
    EXPECT_EQ(AbsValue(2.5f), 2.5f);
    EXPECT_TRUE(std::signbit(AbsValue(-0.0f)));  // -0.0 >= 0, so it is returned as it is
}

TEST(NumericHelpers, PlaneEvalSumsInDoubleInTheWrittenOrder) {
    // 2^24 + 1 has no float form; in double it is exact.
    EXPECT_EQ(PlaneEval(1, 1, 0, 0, 16777216.0f, 1, 0), 16777217.0);
    // (1e20 + 1) loses the 1 before the -1e20 is added: the sum is 0, not 1.
    EXPECT_EQ(PlaneEval(1, 1, -1, 0, 1e20f, 1, 1e20f), 0.0);
    EXPECT_EQ(PlaneEval(0, 0, 1, -4, 7, 8, 6), 2.0);
}

TEST(NumericHelpers, SegmentPlaneCodesAndCrossingParameter) {
    const float twoTo60 = std::ldexp(1.0f, 60);
    const float untouched = 42.0f;
    struct Case {
        const char* what;
        float a, b, c, d;
        float x1, y1, z1, x2, y2, z2;
        int code;
        float t;  // expected t; `untouched` where SegmentPlane must not write it
    } cases[] = {
        {"crosses in the middle", 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 1, 0.5f},
        {"first end on the plane", 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 1, 0.0f},
        {"second end on the plane", 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 1.0f},
        {"crosses at three quarters", 0, 0, 1, 0, 0, 0, 3, 0, 0, -1, 1, 0.75f},
        {"crosses at a third", 0, 0, 1, 0, 0, 0, 1, 0, 0, -2, 1, 1.0f / 3.0f},
        {"both in front", 0, 0, 1, 0, 0, 0, 2, 1, 1, 2, 2, untouched},
        {"both behind", 0, 0, 1, 0, 0, 0, -2, 1, 1, -2, 3, untouched},
        {"both on the plane", 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 4, untouched},
        // -0.0 + ... gives e1 = -0.0, which counts as on the plane.
        {"negative zero on the plane", 1, 1, 1, -0.0f, -0.0f, -0.0f, -0.0f, 0, 0, 0, 4, untouched},
        {"negative zero end, other behind", 1, 1, 1, -0.0f, -0.0f, -0.0f, -0.0f, 0, 0, -1, 1, 0.0f},
        // e1 rounds to 0 (2^60 + 1 is 2^60 in double), e2 = 1, and the denominator cancels to 0.
        {"denominator cancels", 1, 1, -1, 0, twoTo60, 1, twoTo60, 0, 1, 0, 0, untouched},
    };
    for (const Case& c : cases) {
        float t = untouched;
        int code = SegmentPlane(c.a, c.b, c.c, c.d, c.x1, c.y1, c.z1, c.x2, c.y2, c.z2, &t);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(t, c.t) << c.what;
    }
}

}  // namespace
}  // namespace ase2bzm
