// What Windows reads from the program file itself: a manifest, an icon with
// an image for large views, and a version record with a copyright line.

#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace hexquill {
namespace {

#pragma pack(push, 2)
struct IconDirectoryEntry {
    BYTE width;  // 0 for 256
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
struct IconDirectory {
    WORD reserved;
    WORD type;
    WORD count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

class ProgramResources : public testing::Test {
protected:
    ProgramResources()
        : program_(LoadLibraryExW(Path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramResources() override {
        if (program_) FreeLibrary(program_);
    }
    static std::wstring Path() {
        const std::string path = HEXQUILL_PROGRAM;
        return std::wstring(path.begin(), path.end());
    }
    std::string_view Resource(LPCWSTR name, LPCWSTR type) const {
        HRSRC found = FindResourceW(program_, name, type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(program_, found);
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(program_, found)};
    }
    HMODULE program_;
};

TEST_F(ProgramResources, ManifestAsksForLongPathsAndQtsDpiAwareness) {
    ASSERT_NE(program_, nullptr);
    const std::string_view manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(manifest.empty());
    for (const std::string_view expected : {std::string_view(">true</longPathAware>"), std::string_view(">PerMonitorV2"),
                                            std::string_view("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
                                            std::string_view("level=\"asInvoker\"")}) {
        EXPECT_NE(manifest.find(expected), std::string_view::npos) << expected;
    }
}

// Qt 6 runs on Windows 10 and 11 alone; the manifest claims no other.
TEST_F(ProgramResources, ManifestNamesOnlyWindows10And11) {
    ASSERT_NE(program_, nullptr);
    const std::string_view manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    std::size_t named = 0;
    for (std::size_t at = manifest.find("<supportedOS"); at != std::string_view::npos;
         at = manifest.find("<supportedOS", at + 1)) {
        ++named;
    }
    EXPECT_EQ(named, 1u);
}

TEST_F(ProgramResources, IconHasA256PixelImage) {
    ASSERT_NE(program_, nullptr);
    const std::string_view group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));
    ASSERT_GE(group.size(), sizeof(IconDirectory));
    const auto* directory = reinterpret_cast<const IconDirectory*>(group.data());
    bool large = false;
    for (WORD i = 0; i < directory->count; ++i) {
        large = large || (directory->entries[i].width == 0 && directory->entries[i].height == 0);
    }
    EXPECT_TRUE(large);
}

TEST_F(ProgramResources, VersionRecordHasACopyrightLine) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(Path().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(Path().c_str(), 0, size, record.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\StringFileInfo\\041103A4\\LegalCopyright", &value, &length));
    const std::wstring_view copyright(static_cast<const wchar_t*>(value), length);
    EXPECT_EQ(copyright.substr(0, 10), L"Copyright ");
}

}  // namespace
}  // namespace hexquill
