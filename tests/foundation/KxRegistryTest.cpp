/*
 * Drives KxRegistry against a settings store kept in files, with scope 0 as the user branch and
 * scope 1 as the machine branch. The fixture gives each branch its own temporary directory, so its
 * tests start from an empty store and can read the file a value ends up in. Keys are addressed
 * relative to a company and product, with dots between levels, and values are added, changed,
 * listed and removed through registry objects that meet in the same store.
 */
#include "foundation/KxProperties.h"
#include "foundation/KxRegistry.h"
#include "foundation/KxStringArray.h"
#include "platform/core/CSettingsStore.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Points both branches of the store at fresh temporary directories.
class KxRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int scope = 0; scope < 2; ++scope) {
            std::string pattern = (fs::temp_directory_path() / "kxregistry-XXXXXX").string();
            // mkdtemp() overwrites the XXXXXX in place, so it needs the string's writable buffer,
            // and pattern then holds the real directory name.
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            dirs[scope] = pattern;
            CSettingsStore::SetDirectory(CSettingsStore::Scope(scope), pattern);
        }
    }
    void TearDown() override
    {
        for (int scope = 0; scope < 2; ++scope) {
            // The store is pointed away from the directory before the directory is deleted.
            CSettingsStore::SetDirectory(CSettingsStore::Scope(scope), "");
            fs::remove_all(dirs[scope]);
        }
    }
    std::string fileText(int scope, const std::string& relative) const
    {
        std::ifstream in(dirs[scope] + "/" + relative);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string dirs[2];
};

std::string joined(const KxStringArray& names)
{
    // An unnamed first entry shows up as a leading comma: an empty name followed by a gives ,a.
    std::string text;
    for (int i = 0; i < names.size(); ++i)
        text += (i ? "," : "") + std::string(names.get(i));
    return text;
}

TEST(KxRegistryPaths, ParentPath)
{
    KxRegistry registry(0, "Acme", "Viewer");
    EXPECT_STREQ(registry.getParentPath().c_str(), "Software\\Acme\\Viewer");
    registry.setParent("Acme", "");
    EXPECT_STREQ(registry.getParentPath().c_str(), "Software\\Acme");
    // An empty or null company leaves the whole path alone, so the product Other is dropped as
    // well.
    registry.setParent("", "Other");
    EXPECT_STREQ(registry.getParentPath().c_str(), "Software\\Acme");
    registry.setParent(nullptr, nullptr);
    EXPECT_STREQ(registry.getParentPath().c_str(), "Software\\Acme");
    registry.setContext(1);
    // 7 is no branch number; the context stays at the 1 set before.
    registry.setContext(7);
    EXPECT_EQ(registry.getContext(), 1);
    EXPECT_STREQ(KxRegistry().getParentPath().c_str(), "");
}

TEST_F(KxRegistryTest, ValuesSurviveAFreshStoreAndLandInTheProductFile)
{
    {
        KxRegistry registry(0, "Acme", "Viewer");
        EXPECT_FALSE(registry.exists());
        EXPECT_TRUE(registry.addProperty("display.colours", "background", "white"));
        // An empty key path, or a null one as in the lookup below, means the product key itself.
        EXPECT_TRUE(registry.addProperty("", "top", "level"));
        // Slash, percent, equals sign and comma can have a meaning in a path or an INI file, so
        // they have to come back unaltered.
        EXPECT_TRUE(registry.addProperty("odd", "slash/and%percent", "a = b, c"));
    }
    const KxRegistry fresh(0, "Acme", "Viewer");
    EXPECT_TRUE(fresh.exists());
    EXPECT_TRUE(fresh.isKey("Software\\Acme\\Viewer\\display\\colours"));
    EXPECT_TRUE(fresh.isKey("Software\\Acme"));
    EXPECT_TRUE(fresh.isKey("Software"));
    EXPECT_FALSE(fresh.isKey("Software\\Acme\\Viewer\\display\\fonts"));
    EXPECT_FALSE(fresh.isKey(""));
    EXPECT_FALSE(fresh.isKey("Hardware\\Acme"));
    EXPECT_STREQ(fresh.getProperty("display.colours", "background").c_str(), "white");
    EXPECT_STREQ(fresh.getProperty(nullptr, "top").c_str(), "level");
    EXPECT_STREQ(fresh.getProperty("odd", "slash/and%percent").c_str(), "a = b, c");
    EXPECT_STREQ(fresh.getProperty("display.colours", "missing").c_str(), "");
    EXPECT_STREQ(fresh.getProperty("display.nothing", "background").c_str(), "");

    // The user branch's file, in INI form; the machine branch is untouched.
    const std::string ini = fileText(0, "Acme/Viewer.ini");
    EXPECT_NE(ini.find("[display]"), std::string::npos);
    EXPECT_NE(ini.find("white"), std::string::npos);
    EXPECT_FALSE(KxRegistry(1, "Acme", "Viewer").exists());
}

TEST_F(KxRegistryTest, SetOnlyInExistingKeysAndBranchesAreSeparate)
{
    KxRegistry user(0, "Acme", "Viewer");
    // setProperty() does not create keys: with display absent it reports false and leaves the
    // store empty, while addProperty() creates the key.
    EXPECT_FALSE(user.setProperty("display", "x", "1"));
    EXPECT_FALSE(user.exists());
    EXPECT_TRUE(user.addProperty("display", "x", "1"));
    EXPECT_TRUE(user.setProperty("display", "x", "2"));
    EXPECT_TRUE(user.setProperty("display", "y", "3")); // new value in an existing key
    EXPECT_STREQ(user.getProperty("display", "x").c_str(), "2");

    KxRegistry machine(1, "Acme", "Viewer");
    EXPECT_STREQ(machine.getProperty("display", "x").c_str(), "");
    EXPECT_TRUE(machine.addProperty("display", "x", "machine"));
    EXPECT_STREQ(user.getProperty("display", "x").c_str(), "2");
    EXPECT_STREQ(machine.getProperty("display", "x").c_str(), "machine");

    KxRegistry unset;
    EXPECT_FALSE(unset.addProperty("a", "b", "c"));
    EXPECT_STREQ(unset.getProperty("a", "b").c_str(), "");
}

TEST_F(KxRegistryTest, EnumerationReturnsEveryValueInFull)
{
    KxRegistry registry(0, "Acme", "Viewer");
    const std::string longValue(5000, 'L');
    registry.addProperty("lists", "short", "s");
    registry.addProperty("lists", "long", longValue.c_str());
    registry.addProperty("lists", "", "default value");
    registry.addProperty("lists", "empty", "");
    // Bytes ff and fe never occur in UTF-8, so this value must survive as raw bytes, not as
    // decoded text.
    registry.addProperty("lists", "bytes", "\xff\xfe raw");
    registry.addProperty("lists.child", "inner", "i");

    KxStringArray names;
    EXPECT_TRUE(registry.listValues("lists", names));
    // The unnamed default value sorts first, hence the leading comma. The value in the sub-key
    // lists.child is not included.
    EXPECT_EQ(joined(names), ",bytes,empty,long,short");
    KxStringArray none;
    EXPECT_FALSE(registry.listValues("nothing", none));

    KxProperties properties;
    EXPECT_TRUE(registry.getProperties("lists", properties));
    EXPECT_EQ(properties.getPropertyCount(), 5);
    EXPECT_EQ(properties.getProperty("long"), KxString(longValue.c_str()));
    EXPECT_STREQ(properties.getProperty("bytes").c_str(), "\xff\xfe raw");
    EXPECT_STREQ(properties.getProperty("empty").c_str(), "");
    EXPECT_STREQ(registry.getProperty("lists", "").c_str(), "default value");
}

TEST_F(KxRegistryTest, RemovingValuesAndKeys)
{
    KxRegistry registry(0, "Acme", "Viewer");
    registry.addProperty("a", "b", "value of a"); // value b of key a ...
    registry.addProperty("a.b", "c", "value of a\\b"); // ... and key a\b
    // A value and a sub-key may share the name b; removing the value must leave the sub-key and
    // its contents alone.
    EXPECT_TRUE(registry.removeProperty("a", "b"));
    EXPECT_FALSE(registry.removeProperty("a", "b"));
    EXPECT_STREQ(registry.getProperty("a.b", "c").c_str(), "value of a\\b");

    // Without a product the parent path ends at Acme, which makes Viewer a key that removeKey()
    // can name.
    KxRegistry company(0, "Acme", nullptr);
    EXPECT_FALSE(registry.removeKey("a"));      // has a sub-key
    EXPECT_FALSE(company.removeKey("Viewer"));  // so has the product key
    EXPECT_FALSE(registry.removeKey(""));
    EXPECT_FALSE(registry.removeKey("a.none"));
    EXPECT_TRUE(registry.removeKey("a.b"));
    EXPECT_FALSE(registry.isKey("Software\\Acme\\Viewer\\a\\b"));
    EXPECT_TRUE(registry.exists());

    // Key a was not removed by name, but with its value and its sub-key gone it no longer blocks
    // the removal of Viewer.
    EXPECT_TRUE(company.removeKey("Viewer"));   // now without sub-keys
    EXPECT_FALSE(registry.exists());
    EXPECT_TRUE(KxRegistry(0, "Acme", "").exists());
    EXPECT_FALSE(KxRegistry(0, "Acme", "").removeKey("x"));
}

} // namespace
