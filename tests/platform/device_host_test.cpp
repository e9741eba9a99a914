/*
 * Exercises host-side pieces with small fakes: a device whose pass calls and registered actions
 * append to a list, standard drawing routines that record each call with its arguments, the
 * even-odd inside test of a contour set, installing colour cubes into a palette, the factory's
 * plotter output with its call record, fault switches and byte receiver, and a job status that
 * answers cancel queries from a script. The drawing record and the plotter output state are
 * global, so those tests clear them at start and end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/host/host_faults.h"
#include "platform/host/ht_color_cube.h"
#include "platform/host/ht_contour_set.h"
#include "platform/host/ht_job_status.h"
#include "platform/host/ht_palette.h"
#include "platform/host/ht_plotter_class_factory.h"
#include "platform/host/ht_plotter_device_data.h"
#include "platform/host/ht_plotter_io.h"
#include "platform/host/standard_drawing.h"

namespace {

// A device whose passes and actions tell what they were called with.
class RecordingDevice : public HT_Plotter_Device_Data {
  public:
    // Each action is set with this device as owner; the static handlers get that owner back and
    // cast it to reach calls.
    RecordingDevice() {
        m_actions.set<ht_action::draw_dci_dot>(this, dot);
        m_actions.set<ht_action::clear_drawing_buffer>(this, clear);
    }

    int establish_configuration() override {
        calls.push_back("establish");
        return 7;
    }
    void begin_picture(HT_Document_Info*) override { calls.push_back("begin"); }
    void end_picture() override { calls.push_back("end"); }
    void update(const HT_Int_Rectangle&) override { calls.push_back("update"); }
    void set_plotter_definition(HT_Plotter_Definition*) override {}
    void set_error_handler(HT_Smart_Pointer<HT_Error_Handler>) override {}
    HT_Plotter_Definition* get_plotter_definition() override { return nullptr; }

    std::vector<std::string> calls;

  private:
    // Logs the point and the colour, 0 when no colour is given.
    static void dot(HT_Plotter_Device_Data* owner, HT_Rendition_Ref, const HT_DCI_Point& point,
                    const std::uint32_t* color) {
        static_cast<RecordingDevice*>(owner)->calls.push_back("dot " + std::to_string(point.x) +
                                                              "," + std::to_string(point.y) + " " +
                                                              std::to_string(color ? *color : 0));
    }
    static void clear(HT_Plotter_Device_Data* owner) {
        static_cast<RecordingDevice*>(owner)->calls.push_back("clear");
    }
};

TEST(PlotterDeviceTest, PassesAndActionsReachTheDeviceAsRegistered) {
    RecordingDevice device;
    HT_Document_Info document;
    // establish_all passes on establish_configuration's 7.
    EXPECT_EQ(device.establish_all(), 7);
    device.begin_picture_all(&document);
    const std::uint32_t red = 0xFFFF0000u;
    // A registered action reports true when called.
    EXPECT_TRUE(device.actions().call<ht_action::draw_dci_dot>(HT_Smart_Pointer<HT_Rendition>(),
                                                               HT_DCI_Point{3, 4, 0}, &red));
    EXPECT_TRUE(device.actions().call<ht_action::clear_drawing_buffer>());
    EXPECT_FALSE(device.actions().call<ht_action::draw_dci_polytriangle>(
        HT_Smart_Pointer<HT_Rendition>(), 0, nullptr))
        << "nothing registered";
    device.end_picture_all();
    device.update_all({});
    // The dot's colour shows in decimal: 0xFFFF0000 is 4294901760.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"establish", "begin", "dot 3,4 4294901760",
                                                      "clear", "end", "update"}));
    EXPECT_EQ(device.actions().entry(ht_action::draw_dci_dot).owner, &device);
    // Indices below 0 or at the table size give an empty entry rather than reading out of range.
    EXPECT_EQ(device.actions().entry(-1).function, nullptr);
    EXPECT_EQ(device.actions().entry(HT_Action_Table::size).function, nullptr);
    EXPECT_TRUE(device.standard_actions());
}

TEST(StandardDrawingTest, RecordsEachRoutineWithItsArguments) {
    // The record is global, so it is cleared first to keep earlier calls out of the count.
    standard_drawing::clear();
    RecordingDevice device;
    const HT_Smart_Pointer<HT_Rendition> rendition(host_new<HT_Rendition>());
    const HT_DCI_Point strip[] = {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 1}};
    const HT_Shared_Image image(5, 2);
    const std::uint8_t rows[2] = {0xF0, 0x0F};
    // Three points starting at strip[1], so strip[1] to strip[3]; the test expects 1 as
    // host_value, 30 as width, true as wide and false as host_flag.
    HD_Fill_2DI_Polygon(&device, rendition, 3, &strip[1], 1, 30, true, false);
    HD_Standard_Draw_DCI_Polytriangle(&device, rendition, 4, strip);
    HD_Standard_Draw_DCI_Image(&device, rendition, strip[3], &image);
    // Two corners, one byte per row and format 3; the record keeps the same rows pointer.
    HD_Standard_Draw_DCI_Bitonal_Image(&device, rendition, strip[0], strip[3], 1, rows, 3);

    using standard_drawing::Routine;
    const std::vector<standard_drawing::Call>& calls = standard_drawing::calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].routine, Routine::fill_2di_polygon);
    EXPECT_EQ(calls[0].points, (std::vector<HT_DCI_Point>(&strip[1], &strip[4])));
    EXPECT_EQ(calls[0].host_value, 1);
    EXPECT_EQ(calls[0].width, 30);
    EXPECT_TRUE(calls[0].wide);
    EXPECT_FALSE(calls[0].host_flag);
    EXPECT_EQ(calls[1].routine, Routine::polytriangle);
    EXPECT_EQ(calls[1].points.size(), 4u);
    EXPECT_EQ(calls[2].routine, Routine::image);
    EXPECT_EQ(calls[2].points, (std::vector<HT_DCI_Point>{strip[3]}));
    EXPECT_EQ(calls[2].image, &image);
    EXPECT_EQ(calls[3].routine, Routine::bitonal_image);
    EXPECT_EQ(calls[3].points, (std::vector<HT_DCI_Point>{strip[0], strip[3]}));
    EXPECT_EQ(calls[3].rows, rows);
    EXPECT_EQ(calls[3].row_bytes, 1);
    EXPECT_EQ(calls[3].bitonal_format, 3);
    for (const standard_drawing::Call& call : calls) {
        EXPECT_EQ(call.device, &device);
        EXPECT_EQ(call.rendition, rendition.get());
    }
    standard_drawing::clear();
}

// An L of non-integer corners, a unit square with a square hole, and an
// upright rectangle whose edges show the boundary rule.
TEST(ContourSetTest, EvenOddInsideTest) {
    HT_Contour_Set_Data l_shape;
    l_shape.add_contour(
        {{0.5f, 0.5f}, {10.5f, 0.5f}, {10.5f, 4.5f}, {4.5f, 4.5f}, {4.5f, 10.5f}, {0.5f, 10.5f}});
    HT_Contour_Set_Data framed;
    framed.add_contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    framed.add_contour({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
    // The framed square's edges show a half-open rule: (0, 5) on the left edge and (5, 0) on the
    // bottom count inside, while (10, 5) on the right and (1, 10) on the top do not.
    const struct {
        const HT_Contour_Set_Data* contours;
        float x;
        float y;
        bool inside;
    } cases[] = {
        {&l_shape, 2, 2, true},  {&l_shape, 8, 2, true},      {&l_shape, 2, 8, true},
        {&l_shape, 8, 8, false}, {&l_shape, 0.25f, 2, false}, {&l_shape, 11, 2, false},
        {&framed, 1, 1, true},   {&framed, 5, 5, false},      {&framed, 8, 5, true},
        {&framed, 0, 5, true},   {&framed, 10, 5, false},     {&framed, 5, 0, true},
        {&framed, 1, 10, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.contours->point_inside(c.x, c.y, 99), c.inside) << c.x << "," << c.y;
    }
    // Sizes are per contour in the order added, and the points of all contours share one list of 4
    // + 4.
    EXPECT_EQ(framed.get_contour_sizes(), (std::vector<int>{4, 4}));
    EXPECT_EQ(framed.get_points().size(), 8u);
    // A set with no contours contains no point.
    EXPECT_FALSE(HT_Contour_Set_Data().point_inside(0, 0, 0));
}

TEST(PaletteInstallTest, SixLevelCubeFromEntryOne) {
    HT_Palette palette;
    // Built with 2 levels per axis, then reset to 6, so 216 colours fill entries 1 to 216 and
    // leave entries 0 and 217 at 0.
    HT_Color_Cube cube(2, 2, 2, 1.0f, 0);
    cube.set_levels(6, 6, 6);
    cube.set_start_entry(1);
    EXPECT_FALSE(palette.install(cube)) << "not validated";
    cube.validate();
    ASSERT_TRUE(palette.install(cube));
    EXPECT_EQ(palette.get_entry(0), 0u);
    EXPECT_EQ(palette.get_entry(1), 0xFF000000u);
    // Levels step by 0x33, which is 255 / 5. The low colour byte varies fastest (entry 2), the
    // middle one every 6 entries (1 + 6 = 7) and the high one every 36 (1 + 36 = 37); entry 216 =
    // 1 + 215 is the top of all three.
    EXPECT_EQ(palette.get_entry(2), 0xFF000033u);
    EXPECT_EQ(palette.get_entry(7), 0xFF003300u);
    EXPECT_EQ(palette.get_entry(37), 0xFF330000u);
    EXPECT_EQ(palette.get_entry(216), 0xFFFFFFFFu);
    EXPECT_EQ(palette.get_entry(217), 0u);
}

TEST(PaletteInstallTest, RefusedInstallsLeaveThePalette) {
    HT_Palette palette;
    HT_Color_Cube cube(6, 6, 6, 1.0f, 0);
    cube.validate();
    cube.set_start_entry(41);
    EXPECT_FALSE(palette.install(cube)) << "216 colours from 41 pass entry 255";
    // 40 + 216 = 256 ends exactly at entry 255, so only the injected refusal makes the next
    // install fail.
    cube.set_start_entry(40);
    host_faults::refuse_once("HT_Palette::install");
    EXPECT_FALSE(palette.install(cube));
    // The refused install left entry 40 at 0.
    EXPECT_EQ(palette.get_entry(40), 0u);
    EXPECT_TRUE(palette.install(cube));
    EXPECT_EQ(palette.get_entry(255), 0xFFFFFFFFu);
    HT_Color_Cube flat(1, 6, 6, 1.0f, 0);
    flat.validate();
    // A cube with one level on an axis stays invalid after validate.
    EXPECT_FALSE(flat.is_valid());
}

TEST(PlotterOutputTest, RecordsWhatItWasAskedAndMisbehavesOnRequest) {
    plotter_output::reset();
    // The second write is cut short: only 2 of its 4 bytes, 'ef', are taken.
    plotter_output::arm({.short_write_at = 2});
    const HT_Std_Plotter_Class_Factory factory;
    std::unique_ptr<HT_Plotter_IO> output(factory.HD_Create_Plotter_IO({}));
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(plotter_output::made().size(), 1u);
    // The shared pointer keeps the record readable after output.reset() below.
    const std::shared_ptr<plotter_output::Record> record = plotter_output::made()[0];

    HT_Std_Plotter_Definition definition({});
    output->set_definition(&definition);
    // is_open calls are recorded too, so each one here appears in the call list at the end.
    EXPECT_FALSE(output->is_open());
    output->page_start(nullptr);
    EXPECT_TRUE(output->is_open());
    EXPECT_EQ(output->write("abcd", 4), 4u);
    EXPECT_EQ(output->write("efgh", 4), 2u);
    EXPECT_EQ(output->write("ij", 2), 2u);
    output->close();
    EXPECT_FALSE(output->is_open());
    // With not_open set, page_start leaves the output closed; with fail_writes set, a write takes
    // nothing, yet its requested size still goes into write_sizes.
    record->faults.not_open = true;
    output->page_start(nullptr);
    EXPECT_FALSE(output->is_open());
    record->faults.fail_writes = true;
    EXPECT_EQ(output->write("k", 1), 0u);
    output.reset();

    using plotter_output::Call;
    EXPECT_EQ(record->calls,
              (std::vector<Call>{Call::set_definition, Call::is_open, Call::page_start,
                                 Call::is_open, Call::write, Call::write, Call::write, Call::close,
                                 Call::is_open, Call::page_start, Call::is_open, Call::write}));
    EXPECT_EQ(std::string(record->bytes.begin(), record->bytes.end()), "abcdefij");
    // write_sizes hold what was asked, 4, 4, 2 and 1, while bytes hold what was taken, 8 in all.
    EXPECT_EQ(record->write_sizes, (std::vector<std::uint32_t>{4, 4, 2, 1}));
    EXPECT_EQ(record->definition, &definition);
    plotter_output::reset();
}

// A receiver takes the bytes as they are written; the record logs the calls
// but keeps none of the bytes, and a receiver out of memory fails the write.
TEST(PlotterOutputTest, AReceiverTakesTheBytesInPlaceOfTheRecord) {
    plotter_output::reset();
    plotter_output::arm({.short_write_at = 2});
    std::string received;
    plotter_output::set_receiver([&](const std::uint8_t* bytes, std::uint32_t length) {
        // Room for 8 bytes: 4 + 2 + 2 fit, and the 1-byte write that would make 9 throws, which
        // the output reports as a write of 0.
        if (received.size() + length > 8) {
            throw std::bad_alloc();
        }
        received.append(reinterpret_cast<const char*>(bytes), length);
    });
    const HT_Std_Plotter_Class_Factory factory;
    std::unique_ptr<HT_Plotter_IO> output(factory.HD_Create_Plotter_IO({}));
    ASSERT_NE(output, nullptr);
    const std::shared_ptr<plotter_output::Record> record = plotter_output::made().at(0);
    output->page_start(nullptr);
    EXPECT_EQ(output->write("abcd", 4), 4u);
    EXPECT_EQ(output->write("efgh", 4), 2u);
    EXPECT_EQ(output->write("ij", 2), 2u);
    EXPECT_EQ(output->write("k", 1), 0u) << "the receiver has no room";
    EXPECT_EQ(received, "abcdefij");
    EXPECT_TRUE(record->bytes.empty());
    EXPECT_EQ(record->write_sizes, (std::vector<std::uint32_t>{4, 4, 2, 1}));

    // Without a receiver the record keeps bytes again, starting with this write.
    plotter_output::set_receiver(nullptr);
    EXPECT_EQ(output->write("lm", 2), 2u);
    EXPECT_EQ(std::string(record->bytes.begin(), record->bytes.end()), "lm");
    EXPECT_EQ(received, "abcdefij");
    plotter_output::reset();
}

TEST(JobStatusTest, CancelQueriesAnswerAsScriptedAndAreCountedWhileOtherCodesAreLogged) {
    HT_Job_Status from_third;
    // Answers 1 from the third query on.
    from_third.cancel_from_query(3);
    HT_Job_Status only_second;
    // Answers 1 at the second query only.
    only_second.cancel_at_query(2);
    std::vector<int> answers_from;
    std::vector<int> answers_at;
    for (int query = 0; query < 4; ++query) {
        answers_from.push_back(from_third.op(HT_Job_Status::cancel_query));
        answers_at.push_back(only_second.op(HT_Job_Status::cancel_query));
    }
    EXPECT_EQ(answers_from, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(answers_at, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(only_second.op(HT_Job_Status::write_failed), 0);
    EXPECT_EQ(only_second.op(HT_Job_Status::cancel_query), 0);
    EXPECT_EQ(only_second.op(HT_Job_Status::write_failed), 0);
    // Only the two non-cancel codes are logged, each 2; cancel queries are counted instead, 4 + 1
    // = 5.
    EXPECT_EQ(only_second.codes(), (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(only_second.cancel_queries(), 5);
    // With nothing scripted, a status never cancels.
    EXPECT_EQ(HT_Job_Status().op(HT_Job_Status::cancel_query), 0);
}

// A page asks once per drawn dot: millions of queries leave the record as
// small as a few, and the count goes on past the 32-bit range.
TEST(JobStatusTest, TheRecordStaysSmallAndTheCountGoesOnHoweverManyQueries) {
    HT_Job_Status status;
    constexpr std::int64_t queries = 5'000'000;
    for (std::int64_t query = 0; query < queries; ++query) {
        status.op(HT_Job_Status::cancel_query);
    }
    status.op(HT_Job_Status::write_failed);
    EXPECT_EQ(status.cancel_queries(), queries);
    EXPECT_EQ(status.codes(), (std::vector<std::int32_t>{2}));
    // Five million queries leave room for at most 8 codes, so queries are counted, not stored.
    EXPECT_LE(status.codes().capacity(), 8u);

    constexpr std::int64_t int32_end = std::int64_t{1} << 31;
    HT_Job_Status long_page;
    // Counting starts at 2^31 - 2, so the four calls are queries 2^31 - 1, 2^31, 2^31 + 1 and 2^31
    // + 2; the third matches cancel_at_query, and the count ends at 2^31 + 2.
    long_page.count_cancel_queries_from(int32_end - 2);
    long_page.cancel_at_query(int32_end + 1);
    std::vector<int> answers;
    for (int query = 0; query < 4; ++query) {
        answers.push_back(long_page.op(HT_Job_Status::cancel_query));
    }
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(long_page.cancel_queries(), int32_end + 2);
}

} // namespace
