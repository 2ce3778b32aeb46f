/*
 * Tests LanguageChoice, the paged picker over the .lng files in a language directory, along with
 * the free functions listLanguages and languagePicture. Each test writes files into a fresh
 * temporary LANGUAGE directory and builds a LanguageChoice with the language currently in use. It
 * then checks the visible slots, page moves and the texts built from a LanguageTable. Accepting a
 * slot loads that language into the table, so the texts read after it come from the loaded file.
 */
#include <gtest/gtest.h>

#include "core/lang/language_choice.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::writeFile;

class LanguageChoiceTest : public ::testing::Test {
protected:
    void addLanguages(std::initializer_list<const char*> names) {
        // Each file gets one entry, 12, holding its own name, so every listed file is a
        // well-formed language file.
        for (const char* name : names) writeFile(dir / (std::string(name) + ".lng"), "STR12 = " + std::string(name));
    }
    std::vector<std::string> labels(const LanguageChoice& choice) const {
        std::vector<std::string> shown;
        // Keeps only the language names in display order, so a page can be compared as a plain
        // list of strings.
        for (const LanguageSlot& slot : choice.visibleSlots()) shown.push_back(slot.language);
        return shown;
    }
    TempDir home;
    fs::path dir = home / "LANGUAGE";
    // Starts as the built-in English table; texts come from it unless a test accepts another
    // language.
    LanguageTable texts;

    // Runs before each test; home is a fresh temporary directory, so LANGUAGE never exists
    // beforehand.
    void SetUp() override { fs::create_directory(dir); }
};

TEST_F(LanguageChoiceTest, EmptyDirectoryShowsNoSlotOnPageOneOfZero) {
    const LanguageChoice choice(dir, "English");
    EXPECT_TRUE(choice.visibleSlots().empty());
    EXPECT_EQ(choice.pageCount(), 0);
    // Even with zero pages the label says page 1, so the current page never drops below 1.
    EXPECT_EQ(choice.pageLabel(texts), "Page 1 / 0");
    EXPECT_FALSE(choice.previousVisible());
    EXPECT_FALSE(choice.nextVisible());
    EXPECT_EQ(choice.selectedLabel(texts), "Selected Language : English");
    // A directory that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(LanguageChoice(home / "missing", "English").languages().empty());
}

TEST_F(LanguageChoiceTest, SixLanguagesFillOnePage) {
    addLanguages({"A", "B", "C", "D", "E", "F"});
    LanguageChoice choice(dir, "English");
    EXPECT_EQ(labels(choice), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(choice.pageLabel(texts), "Page 1 / 1");
    EXPECT_FALSE(choice.nextVisible());
    // Next on the only page is ignored, so the page stays at 1.
    choice.next();
    EXPECT_EQ(choice.page(), 1);
}

TEST_F(LanguageChoiceTest, SevenLanguagesPageForwardAndBack) {
    addLanguages({"Svenska", "Deutsch", "English", "Italiano", "Francais", "Espanol", "Portugues"});
    LanguageChoice choice(dir, "English");
    // The slots are sorted, so Svenska, written first, moves to seventh place. A page holds six
    // slots, so Svenska lands alone on page 2.
    EXPECT_EQ(labels(choice),
              (std::vector<std::string>{"Deutsch", "English", "Espanol", "Francais", "Italiano", "Portugues"}));
    EXPECT_FALSE(choice.previousVisible());
    EXPECT_TRUE(choice.nextVisible());

    choice.next();
    EXPECT_EQ(choice.page(), 2);
    EXPECT_EQ(labels(choice), std::vector<std::string>{"Svenska"});
    EXPECT_EQ(choice.pageLabel(texts), "Page 2 / 2");
    EXPECT_TRUE(choice.previousVisible());
    EXPECT_FALSE(choice.nextVisible());
    choice.next();
    EXPECT_EQ(choice.page(), 2);
    // Slot 1 lies past the single slot on page 2, so there is nothing to confirm and the text is
    // empty.
    EXPECT_EQ(choice.confirmationText(texts, 1), "");

    // The second call runs on page 1 and is ignored.
    choice.previous();
    choice.previous();
    EXPECT_EQ(choice.page(), 1);
    EXPECT_EQ(labels(choice).front(), "Deutsch");
}

TEST_F(LanguageChoiceTest, ListsWritableLanguageFilesSortedIgnoringCase) {
    addLanguages({"beta", "Alpha", "gamma", "ReadOnly"});
    writeFile(dir / "Upper.LNG", "");
    // Removing every write bit drops ReadOnly from the list, so only writable files are offered.
    fs::permissions(dir / "ReadOnly.lng", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(dir / "Folder.lng");
    writeFile(dir / "notes.txt", "");
    writeFile(dir / "Old.lng.bak", "");
    writeFile(dir / "DefaultFlag.bmp", "");
    // The .lng extension matches in any case, so Upper.LNG is listed by its stem. A directory
    // named like a language file, other extensions and the .bak file are skipped. Sorting ignores
    // case, so beta falls after Alpha and before gamma.
    EXPECT_EQ(listLanguages(dir), (std::vector<std::string>{"Alpha", "beta", "gamma", "Upper"}));
}

TEST_F(LanguageChoiceTest, PicturePrefersOwnFlagThenDefault) {
    addLanguages({"Deutsch", "Italiano"});
    writeFile(dir / "Italiano.bmp", "");
    EXPECT_EQ(languagePicture(dir, "Italiano"), dir / "Italiano.bmp");
    // This runs before DefaultFlag.bmp exists, so a language without its own flag has no picture
    // here.
    EXPECT_EQ(languagePicture(dir, "Deutsch"), std::nullopt);

    writeFile(dir / "DefaultFlag.bmp", "");
    const LanguageChoice choice(dir, "English");
    const auto slots = choice.visibleSlots();
    ASSERT_EQ(slots.size(), 2u);
    // Deutsch has no flag of its own, so its slot falls back to DefaultFlag.bmp.
    EXPECT_EQ(slots[0].picture, dir / "DefaultFlag.bmp");
    EXPECT_EQ(slots[1].picture, dir / "Italiano.bmp");
}

TEST_F(LanguageChoiceTest, ConfirmedChoiceLoadsTheLanguage) {
    addLanguages({"Deutsch", "Italiano"});
    // Replaces the Italiano file with entries 55, 67 and 68; the pilcrows keep the blanks inside
    // them.
    writeFile(dir / "Italiano.lng", "STR55 = ¶Lingua scelta : ¶\nSTR67 = ¶Cambiare la lingua da ¶\nSTR68 = ¶ a ¶\n");
    LanguageChoice choice(dir, "English");
    // The text is entry 67, the language in use, entry 68, the slot's language and entry 69,
    // joined in that order and taken from the English table. Index 2 has no slot on this two-slot
    // page, so its text is empty.
    EXPECT_EQ(choice.confirmationText(texts, 1), "Do you want to change the Language from English to Italiano?");
    EXPECT_EQ(choice.confirmationText(texts, 2), "");

    ASSERT_TRUE(choice.accept(1, texts));
    EXPECT_EQ(choice.languageInUse(), "Italiano");
    // Entry 55 now comes from the Italian file and is followed by the language in use.
    EXPECT_EQ(choice.selectedLabel(texts), "Lingua scelta : Italiano");
    // Traced: "Cambiare la lingua da " + "Italiano" + " a " + "Deutsch" + "?". The Italian file
    // has no entry 69, so the English "?" stays.
    EXPECT_EQ(choice.confirmationText(texts, 0), "Cambiare la lingua da Italiano a Deutsch?");

    // The slots were listed at construction, so slot 0 still names Deutsch. Its file is gone, so
    // accepting it still succeeds but loads English.
    fs::remove(dir / "Deutsch.lng");
    ASSERT_TRUE(choice.accept(0, texts));
    EXPECT_EQ(choice.languageInUse(), "English");
    // The table is back to English and does not keep the Italian entries.
    EXPECT_EQ(texts.text(55), "Selected Language : ");
    // Only two slots exist, so index 2 is refused.
    EXPECT_FALSE(choice.accept(2, texts));
}

} // namespace
} // namespace mosaicor
