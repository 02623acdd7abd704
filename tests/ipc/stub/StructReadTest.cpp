// Reading is lenient by design: unknown ids and wrong types are skipped, nothing is required,
// and a field that does not arrive keeps what the member held.
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>

#include "overlay_common/ipc/stub/Overlay_types.h"
#include "tests/ipc/stub/WireBytes.h"

using namespace Overlay::Ipc::Stub;
using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TType;

namespace {

// A struct of the given fields; each writes its own value.
template <typename Fields>
std::string structOf(Fields fields)
{
    return WireBytes::compact([&](TProtocol& out) {
        out.writeStructBegin("Any");
        fields(out);
        out.writeFieldStop();
        out.writeStructEnd();
    });
}

void i32Field(TProtocol& out, int16_t id, int32_t value)
{
    out.writeFieldBegin("f", apache::thrift::protocol::T_I32, id);
    out.writeI32(value);
    out.writeFieldEnd();
}

template <typename T>
std::string printed(const T& value)
{
    std::ostringstream text;
    value.printTo(text);
    return text.str();
}

} // namespace

TEST(StructRead, FieldsThatDoNotArriveKeepTheirValueAndFlag)
{
    RectI rect;
    rect.left = 7;
    rect.right = 8;
    rect.bottom = 9;
    bool consumedAll = false;
    WireBytes::readAll(rect, structOf([](TProtocol& out) { i32Field(out, 2, -40); }), consumedAll);
    EXPECT_TRUE(consumedAll);
    EXPECT_EQ(7, rect.left);
    EXPECT_EQ(-40, rect.top);
    EXPECT_EQ(8, rect.right);
    EXPECT_EQ(9, rect.bottom);
    EXPECT_FALSE(rect.__isset.left);
    EXPECT_TRUE(rect.__isset.top);
    EXPECT_FALSE(rect.__isset.right);
    EXPECT_FALSE(rect.__isset.bottom);
}

TEST(StructRead, FieldOfWrongTypeIsSkippedAndTheNextFieldStillRead)
{
    PointI point;
    point.x = 3;
    const auto bytes = structOf([](TProtocol& out) {
        out.writeFieldBegin("x", apache::thrift::protocol::T_I64, 1);
        out.writeI64(1234567890123);
        out.writeFieldEnd();
        i32Field(out, 2, 5);
    });
    bool consumedAll = false;
    WireBytes::readAll(point, bytes, consumedAll);
    EXPECT_TRUE(consumedAll);
    EXPECT_EQ(3, point.x);
    EXPECT_FALSE(point.__isset.x);
    EXPECT_EQ(5, point.y);
    EXPECT_TRUE(point.__isset.y);
}

TEST(StructRead, UndeclaredFieldsOfEveryKindAreConsumedAndIgnored)
{
    const auto bytes = structOf([](TProtocol& out) {
        out.writeFieldBegin("nested", apache::thrift::protocol::T_STRUCT, 9);
        out.writeStructBegin("Nested");
        i32Field(out, 1, 99);
        out.writeFieldBegin("text", apache::thrift::protocol::T_STRING, 2);
        out.writeString("ignored");
        out.writeFieldEnd();
        out.writeFieldStop();
        out.writeStructEnd();
        out.writeFieldEnd();
        out.writeFieldBegin("list", apache::thrift::protocol::T_LIST, 10);
        out.writeListBegin(apache::thrift::protocol::T_DOUBLE, 2);
        out.writeDouble(1.5);
        out.writeDouble(2.5);
        out.writeListEnd();
        out.writeFieldEnd();
        out.writeFieldBegin("map", apache::thrift::protocol::T_MAP, -3);
        out.writeMapBegin(apache::thrift::protocol::T_I32, apache::thrift::protocol::T_BOOL, 1);
        out.writeI32(1);
        out.writeBool(true);
        out.writeMapEnd();
        out.writeFieldEnd();
        out.writeFieldBegin("version", apache::thrift::protocol::T_STRING, 3);
        out.writeString("2.0");
        out.writeFieldEnd();
    });
    HostInfo host;
    bool consumedAll = false;
    WireBytes::readAll(host, bytes, consumedAll);
    EXPECT_TRUE(consumedAll);
    EXPECT_EQ("2.0", host.version);
    EXPECT_FALSE(host.__isset.result) << "a missing result stays unset: the registration reads it as a refusal";
    EXPECT_FALSE(host.result);
    EXPECT_FALSE(host.__isset.id);
}

TEST(StructRead, EnumerationValuesOutsideTheirTableAreKeptWrittenAndPrintedAsNumbers)
{
    KeyEvent event;
    bool consumedAll = false;
    WireBytes::readAll(event, structOf([](TProtocol& out) { i32Field(out, 1, 7); }), consumedAll);
    EXPECT_EQ(7, static_cast<int>(event.type));
    EXPECT_NE(std::string::npos, printed(event).find("KeyEvent(type=7, "));

    KeyEvent copy;
    WireBytes::readAll(copy, WireBytes::compact([&](TProtocol& out) { event.write(&out); }), consumedAll);
    EXPECT_EQ(7, static_cast<int>(copy.type));
}

TEST(StructRead, NestingDeeperThanTheLimitIsRefused)
{
    // 70 nested undeclared structs: skipping them opens one level each.
    const auto bytes = WireBytes::compact([](TProtocol& out) {
        for (int i = 0; i < 70; ++i) {
            out.writeStructBegin("S");
            out.writeFieldBegin("s", apache::thrift::protocol::T_STRUCT, 9);
        }
        out.writeFieldStop();
    });
    PointI point;
    bool consumedAll = false;
    try {
        WireBytes::readAll(point, bytes, consumedAll);
        FAIL() << "no depth limit";
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        EXPECT_EQ(apache::thrift::protocol::TProtocolException::DEPTH_LIMIT, e.getType());
    }
}

TEST(StructWrite, EveryFieldIsWrittenWhateverItsFlag)
{
    // id 0, three empty strings and a rectangle of zeros.
    EXPECT_EQ("16 00 18 00 18 00 18 00 1c 15 00 15 00 15 00 15 00 00 00",
              WireBytes::toHex(WireBytes::compact([](TProtocol& out) { ClientInfo().write(&out); })));
}

TEST(StructPrint, TextFormsOfTheStructs)
{
    MouseClickEvent click;
    click.base.point.x = 10;
    click.base.point.y = -2;
    click.base.modifiers = 16;
    click.type = MouseButtonType::MBT_LEFT;
    click.clickCount = 2;
    EXPECT_EQ("MouseClickEvent(base=MouseEvent(point=PointI(x=10, y=-2), modifiers=16), type=MBT_LEFT, mouseUp=0, "
              "clickCount=2)",
              printed(click));

    SizeD size;
    size.width = 0.25;
    size.height = 1;
    EXPECT_EQ("SizeD(width=0.25, height=1)", printed(size));
    size.width = 0.1;
    EXPECT_EQ("SizeD(width=0.10000000000000001, height=1)", printed(size));

    ClientInfo info;
    info.id = 5;
    info.version = "26.00.02.1046";
    EXPECT_EQ("ClientInfo(id=5, version=26.00.02.1046, pipeName=, shmemName=, "
              "scurfaceBounds=RectI(left=0, top=0, right=0, bottom=0))",
              printed(info));
}
