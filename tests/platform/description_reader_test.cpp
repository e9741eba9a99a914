/*
 * Drives PM_Object as a reader of description files written to a temporary folder: iterating a
 * node's children, sizing and copying properties, and the failures it throws. Errors arrive as
 * HT_Exception pointers that the catcher deletes. The last test checks that
 * extract_compound_str_ex splits text at its first bar.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/host/compound_text.h"
#include "platform/host/pm_object.h"
#include "tests/support/platform/temp_folder.h"

namespace {

class DescriptionReaderTest : public testing::Test {
  protected:
    // The reader after loading the text as a file by its path with '\'.
    std::unique_ptr<PM_Object> reader_of(const std::string& text) {
        std::ofstream(folder.path() / "x.DRC") << text;
        // The unique_ptr owns the object from host_new; an empty error handler is passed.
        auto reader =
            std::unique_ptr<PM_Object>(host_new<PM_Object>(HT_Smart_Pointer<HT_Error_Handler>()));
        reader->load(path().c_str(), 5, u"\\");
        return reader;
    }
    std::u16string path() const { return test_support::wide_path(folder.path()) + u"\\x.DRC"; }

    const test_support::TempFolder folder;
};

TEST_F(DescriptionReaderTest, IteratesTheChildrenOfANodeInFileOrder) {
    const auto reader = reader_of("[\\DPIA_directory\\B]\n[\\DPIA_directory\\A] kind=3\n"
                                  "[\\DPIA_directory\\B\\Deeper]\n");
    // Only B and A, the direct children, come back in file order; Deeper, a grandchild, never
    // does.
    const std::unique_ptr<PM_Iterator> iterator(reader->newIterator(u"\\DPIA_directory", 1));
    ASSERT_NE(iterator, nullptr);
    const PM_Node* first = iterator->nextNode();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first->getName()), u"B");
    EXPECT_EQ(first->getKind(), 1);
    const PM_Node* second = iterator->nextNode();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::u16string(second->getName()), u"A");
    EXPECT_EQ(second->getKind(), 3);
    EXPECT_EQ(iterator->nextNode(), nullptr);

    // A missing node still gives an iterator, one with nothing to yield.
    const std::unique_ptr<PM_Iterator> nowhere(reader->newIterator(u"\\Missing", 1));
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->nextNode(), nullptr);
}

TEST_F(DescriptionReaderTest, GivesPropertiesByteSizedWithoutTerminator) {
    const auto reader = reader_of("[\\n]\np = ab\u00e9\nempty =\n");
    // Sizes count bytes of UTF-16 text: 'abé' is three code units, so 6.
    EXPECT_EQ(reader->getPropertySize(u"\\n\\p", -1), 6);
    EXPECT_EQ(reader->getPropertySize(u"\\n\\empty", -1), 0);
    EXPECT_EQ(reader->getPropertySize(u"\\n\\missing", -1), -1);

    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // Six bytes fill three code units and write no terminator, so the fourth 'x' stays.
    EXPECT_EQ(reader->GetProperty(u"\\n\\p", buffer, 6, -1), 6);
    EXPECT_EQ(std::u16string(buffer, 4), u"ab\u00e9x");
    EXPECT_EQ(reader->GetProperty(u"\\n\\p", buffer, 3, -1), 3) << "cut to the size given";
    EXPECT_EQ(reader->GetProperty(u"\\n\\missing", buffer, 6, -1), -1);
}

TEST_F(DescriptionReaderTest, ThrowsItsFailuresByPointer) {
    // Both texts fail to parse, so reader_of must throw before it returns.
    for (const std::string text : {"[\\n]\nno property here\n", "[broken\n"}) {
        SCOPED_TRACE(text);
        try {
            reader_of(text);
            ADD_FAILURE() << "the file was read";
        } catch (HT_Exception* exception) {
            ASSERT_NE(exception, nullptr);
            EXPECT_EQ(exception->get_trace_count(), 0);
            EXPECT_NE(exception->get_detail().find(u"line"), std::u16string::npos);
            delete exception;
        }
    }
    // A reader on the stack, showing that load also throws for a missing file.
    PM_Object reader{HT_Smart_Pointer<HT_Error_Handler>()};
    try {
        reader.load((path() + u".missing").c_str(), 5, u"\\");
        ADD_FAILURE() << "a missing file was read";
    } catch (HT_Exception* exception) {
        delete exception;
    }
}

TEST(CompoundTextTest, SplitsAtTheFirstBar) {
    HT_String first(u"unchanged");
    HT_String second(u"unchanged");
    EXPECT_TRUE(extract_compound_str_ex(u"Tessaplot|Tessaplot TK2200|x", first, second));
    EXPECT_EQ(first.str(), u"Tessaplot");
    EXPECT_EQ(second.str(), u"Tessaplot TK2200|x");
    EXPECT_TRUE(extract_compound_str_ex(u"|", first, second));
    EXPECT_TRUE(first.is_empty() && second.is_empty());

    // Reset so the check below shows that the failing calls leave first unchanged.
    first = u"unchanged";
    EXPECT_FALSE(extract_compound_str_ex(u"no bar", first, second));
    EXPECT_FALSE(extract_compound_str_ex(nullptr, first, second));
    EXPECT_EQ(first.str(), u"unchanged");
}

} // namespace
