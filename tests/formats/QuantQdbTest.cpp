// SPDX-License-Identifier: MIT
#include "formats/QuantQdb.h"
#include "fixtures/QuantFileWriter.h"
#include "formats/BinaryWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

using fixtures::Bytes;

// The record as its 2009 bytes. Comparing these compares each serialized field at once and leaves
// out what is not stored, such as links and derived values.
template <class T> Bytes Stored(const T& record) {
    BinaryWriter w;
    record.Serialize(w, 0);
    return w.Bytes();
}

// Entry k is SampleCompound(k), so a test can build the expected entry again from its index alone.
std::vector<TQuant_CpndEntry> Entries(int n) {
    std::vector<TQuant_CpndEntry> v;
    for (int k = 0; k < n; ++k) {
        v.push_back(fixtures::SampleCompound(k));
    }
    return v;
}

TEST(QuantQdb, EveryLayoutReadsBackEveryStoredField) {
    struct Case {
        QuantLayout layout;
        std::uint16_t gcSigNum;
    };
    // The second value is the GCSigNum expected after loading: 0 from the oldest layout, 2 from
    // the two later ones.
    for (const Case& c : {Case{QuantLayout::Pre_D_00_00, 0}, Case{QuantLayout::D_00_00, 2},
                          Case{QuantLayout::L2002, 2}}) {
        const TQuant_Environment env = fixtures::SampleEnvironment();
        TQuant_QDB_MemMap db("qdb.mth");
        db.LoadFromMemory(fixtures::OldQdbFileBytes(env, Entries(3), c.layout));
        EXPECT_EQ(db.LoadedLayout, c.layout);
        ASSERT_EQ(db.dbRec.size(), 3u);
        // This database image sets the version to 2009 after converting an old environment, while
        // the results file image leaves the converted version at 5. Apart from the version the
        // environment must be unchanged.
        EXPECT_EQ(db.env.internalVersionNum, 2009);
        TQuant_Environment wantEnv = env;
        wantEnv.internalVersionNum = 2009;
        EXPECT_EQ(Stored(db.env), Stored(wantEnv)) << LayoutName(c.layout);
        for (std::size_t k = 0; k < 3; ++k) {
            TQuant_CpndEntry want = fixtures::SampleCompound(static_cast<int>(k));
            want.GCSigNum = c.gcSigNum;
            EXPECT_EQ(Stored(db.dbRec[k]), Stored(want)) << LayoutName(c.layout) << " " << k;
        }
        // The 2009 archive of the same image reads back the same.
        TQuant_QDB_MemMap again("qdb.mth");
        // Stored works on the whole image as well as on a single record, which gives the 2009 file
        // without touching the disk.
        again.LoadFromMemory(Stored(db));
        EXPECT_EQ(again.LoadedLayout, QuantLayout::L2009);
        EXPECT_EQ(Stored(again), Stored(db));
    }
}

TEST(QuantQdb, EntryCountOf2002FilesComesFromTheSize) {
    const Bytes two =
        fixtures::OldQdbFileBytes(fixtures::SampleEnvironment(), Entries(2), QuantLayout::L2002);
    ASSERT_EQ(two.size(), 12478u + 2 + 2 * 3476);
    struct Case {
        std::size_t size;
        std::size_t entries;
    };
    // The count is the number of whole entries behind the 12478-byte environment. The full file
    // has 6954 bytes there, so 6954 / 3476 gives 2 with 2 bytes left over. One byte short of an
    // entry gives 0, and a file that ends with the environment is an empty list, not an error.
    for (const Case& c : {Case{two.size(), 2}, Case{12478 + 3476 - 1, 0}, Case{12478, 0}}) {
        TQuant_QDB_MemMap db("qdb.mth");
        db.LoadFromMemory(Bytes(two.begin(), two.begin() + static_cast<long>(c.size)));
        EXPECT_EQ(db.dbRec.size(), c.entries) << c.size;
    }
}

TEST(QuantQdb, LoadingTwiceReplacesTheList) {
    test::ScratchDir dir;
    test::WriteBytes(dir / "qdb.mth", fixtures::OldQdbFileBytes(fixtures::SampleEnvironment(),
                                                                Entries(2), QuantLayout::D_00_00));
    TQuant_QDB_MemMap db(dir / "qdb.mth");
    db.Load();
    // The second call is made on the same object, so appending would give 4 entries.
    db.Load();
    EXPECT_EQ(db.dbRec.size(), 2u);
}

TEST(QuantQdb, BadInputRaisesReadError) {
    Bytes old = fixtures::OldQdbFileBytes(fixtures::SampleEnvironment(), Entries(2),
                                          QuantLayout::Pre_D_00_00);
    Bytes manyEntries = old;
    manyEntries[1024] = 0xFF; // 255 claimed, 2 present
    TQuant_QDB_MemMap source;
    source.dbRec = Entries(2);
    Bytes v2009 = Stored(source);
    Bytes huge = v2009;
    // The entry count follows the environment; make it 2,000,000,000.
    const std::size_t countAt = 6 + 16 + Stored(TQuant_Environment()).size();
    // 2,000,000,000 is 0x77359400, written low byte first. The position computed above holds only
    // because source keeps its default environment: texts are stored with their length, so a
    // filled one would move the count.
    huge[countAt] = 0x00;
    huge[countAt + 1] = 0x94;
    huge[countAt + 2] = 0x35;
    huge[countAt + 3] = 0x77;
    // The cut at 1500 lies behind the count at byte 1024 but leaves less than one 1024-byte entry.
    for (const Bytes& bytes : {Bytes(old.begin(), old.begin() + 1500), manyEntries,
                               Bytes(v2009.begin(), v2009.end() - 10), huge}) {
        TQuant_QDB_MemMap db("qdb.mth");
        EXPECT_THROW(db.LoadFromMemory(bytes), ReadError) << bytes.size();
    }
}

TEST(QuantQdb, RealEmptyMethodDatabase) {
    // The macro declares dir, so it has to stand before its first use.
    SORVANE_REQUIRE_REALDATA(dir);
    TQuant_QDB_MemMap db(dir + "/method-empty.M/qdb.mth");
    db.Load();
    EXPECT_EQ(db.LoadedLayout, QuantLayout::Pre_D_00_00);
    EXPECT_TRUE(db.dbRec.empty());
    EXPECT_EQ(db.env.internalVersionNum, 2009);
}

} // namespace
} // namespace sorvane
