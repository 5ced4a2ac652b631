/*
 * Table-driven checks of the text steps a mail passes through on its way to an SMTP server:
 * Base64, quoted-printable, dot stuffing, HTML body preparation and the mapping of reply codes to
 * results. Every test builds its own objects and uses no socket or file, so they can run in any
 * order. Expected strings are compared exactly, with each CR LF written out, since line endings
 * are part of what the encoders must get right. Two of the classes carry state between calls: the
 * stuffer from chunk to chunk, and the message once its body has been prepared.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/mail/base64_encoder.h"
#include "server/mail/mail_text.h"
#include "server/mail/smtp_command_result.h"
#include "server/mail/smtp_mail_message.h"

namespace {

TEST(MailTextTest, Base64KnownAnswersAndStops) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"Username:", "VXNlcm5hbWU6"}};
    // Running each pair both ways covers the padding: one byte left over ends in "==", two end in
    // "=", and a full group of three needs none.
    for (const Case& c : cases) {
        EXPECT_EQ(CCommBase64Encoder::EncodeBytes(c.bytes), c.text);
        EXPECT_EQ(CCommBase64Encoder::DecodeBytes(c.text), c.bytes);
    }
    EXPECT_EQ(CCommBase64Encoder::DecodeBytes("Zm9v!Ymfy"), "foo");  // ends at a stranger
    EXPECT_EQ(CCommBase64Encoder::DecodeBytes("Zm8=Zm9v"), "fo");    // ends at "="
    // 58 bytes make 20 groups of three, the last one padded, so 20 * 4 = 80 characters. A line
    // break put into long output would make the size larger.
    EXPECT_EQ(CCommBase64Encoder::EncodeBytes(std::string(58, 'x')).size(), 80u);

    CCommBase64Encoder encoder;
    EXPECT_STREQ(encoder.DecodeText("UGFzc3dvcmQ6").GetAnsi(), "Password:");
    uint8_t buffer[4];
    // length goes in as the room in the buffer and comes back as the number of bytes written: 4
    // goes in, 3 comes out.
    int32_t length = 4;
    EXPECT_TRUE(encoder.Decode("Zm9v", buffer, &length));
    EXPECT_EQ(length, 3);
    length = 2;
    EXPECT_FALSE(encoder.Decode("Zm9v", buffer, &length));  // no room
    // The zero bytes would end a C string at once, so this input only encodes whole if the length
    // passed in is used.
    const uint8_t zero[] = {0, 'a', 0, 'b'};
    EXPECT_STREQ(encoder.Encode(zero, 4).GetAnsi(), "AGEAYg==");
}

TEST(MailTextTest, ReplyCodesMapToResults) {
    struct Case {
        int32_t code;
        int32_t result;
    } cases[] = {{211, 0},  {220, 2},  {235, 4},  {250, 5},  {334, 7},  {354, 8},
                 {421, 10}, {451, 13}, {455, 16}, {500, 17}, {504, 21}, {535, 24},
                 {550, 26}, {554, 30}, {555, 31}, {599, 30}, {252, 30}, {0, 30}};
    // Codes without a result of their own fall back to 30, the result of 554: 599, 252 and even 0
    // end there. Streaming the code into the check names the failing row.
    for (const Case& c : cases) {
        EXPECT_EQ(MapSMTPReplyCode(c.code), c.result) << c.code;
    }
    // The success result drops the command, although 6 is passed in; the failures below append it
    // in brackets.
    EXPECT_STREQ(FormatSMTPCommandResultText(5, 6).GetAnsi(), "COMM_SMTP_COMMAND_RESULT_250_OK");
    EXPECT_STREQ(FormatSMTPCommandResultText(13, 1).GetAnsi(),
                 "COMM_SMTP_COMMAND_RESULT_451_ABORTED (Command = SMTP Hellow)");
    // Result and command are looked up separately, so a number outside either table is printed as
    // it is and the text is still complete.
    EXPECT_STREQ(FormatSMTPCommandResultText(35, 9).GetAnsi(),
                 "Unknown Result: 35 (Unknown Command 9)");
    EXPECT_STREQ(FormatSMTPCommandResultText(34, 0).GetAnsi(),
                 "COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR (Command = SMTP Socket Connection)");
}

TEST(MailTextTest, QuotedPrintable) {
    struct Case {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"plain text", "plain text"},
        {"a=b", "a=3Db"},
        {"line\r\nnext\nlast\r", "line\r\nnext\r\nlast\r\n"},
        {"trailing \r\n", "trailing=20\r\n"},
        {"ends in blank ", "ends in blank =\r\n"},
        {"\xC3\xA4\x01", "=C3=A4=01"},
        {std::string(80, 'a'), std::string(75, 'a') + "=\r\n" + std::string(5, 'a')},
    };
    // Lone CR and lone LF both become CR LF. A blank before a hard break is written as "=20",
    // while one at the very end is kept and shielded by a soft break. The 80 letters split after
    // 75, because the soft "=" takes the 76th place.
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeQuotedPrintable(c.text), c.encoded) << c.text;
    }
    // No encoded line is longer than 76 characters, escapes are never cut.
    const std::string encoded = EncodeQuotedPrintable(std::string(200, '='));
    // start moves past each CR LF, so end - start is the length of one line without its break.
    // Text after the last break is not measured.
    size_t start = 0;
    for (size_t end; (end = encoded.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 76u);
        // 25 escapes take 75 characters and the soft "=" makes 76, and 76 % 3 is 1. A line cut
        // inside an escape would leave another remainder.
        EXPECT_EQ((end - start) % 3, 1u);  // whole "=3D" units plus the soft "="
    }
}

TEST(MailTextTest, DataStufferDoublesLeadingDotsAndMendsLineBreaks) {
    struct Case {
        std::vector<std::string> chunks;
        std::string wire;
    } cases[] = {
        {{".start"}, "..start"},
        {{"a\r\n.\r\nb"}, "a\r\n..\r\nb"},
        {{"a\n.b\rc"}, "a\r\n..b\r\nc"},
        {{"a\r", "\n.b"}, "a\r\n..b"},  // a CR LF split over two chunks
        {{"a\r", ".b"}, "a\r\n..b"},
        {{"mid.dle", "x"}, "mid.dlex"},
        {{"end\r\n", ".next"}, "end\r\n..next"},
    };
    for (const Case& c : cases) {
        // One stuffer serves all chunks of a case, because it has to remember how the previous
        // chunk ended: a dot opening the next chunk is doubled only if a line has just begun. A
        // new one per case keeps that memory from leaking into the next.
        CMailDataStuffer stuffer;
        std::string wire;
        for (const std::string& chunk : c.chunks) {
            wire += stuffer.Stuff(chunk);
        }
        // Flush ends the message, so its output belongs to the expected text as well.
        wire += stuffer.Flush();
        EXPECT_EQ(wire, c.wire);
    }
}

TEST(MailTextTest, HtmlEscapingAndAttachmentTypes) {
    EXPECT_EQ(EscapeHtmlText("<b>R&D \"x\"</b>"), "&lt;b&gt;R&amp;D &quot;x&quot;&lt;/b&gt;");
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {{"shot.PNG", "image/png"},
                 {"a.jpg.zip", "image/jpeg"},
                 {"x.Bmp", "image/bmp"},
                 {"y.gif", "image/gif"},
                 {"notes.txt", "application/octet-stream"}};
    // The extension is matched in any letter case and need not come last: "a.jpg.zip" still counts
    // as JPEG. Names that match nothing get the general binary type.
    for (const Case& c : cases) {
        EXPECT_STREQ(GetAttachmentContentType(c.name), c.type) << c.name;
    }
}

TEST(MailTextTest, HtmlBodyIsPreparedOnce) {
    CCommSMTPMailMessage word;
    word.SetBody("Hello");
    word.SetHtmlBody();
    // The second call must change nothing. Wrapping again would escape the tags of the first pass
    // and put a page inside a page.
    word.SetHtmlBody();
    EXPECT_STREQ(MailTextToUtf8(word.GetPlainText()).c_str(), "Hello\r\n\r\n");
    const std::string html = MailTextToUtf8(word.GetBody());
    EXPECT_EQ(html.find("<html>\r\n"), 0u);
    EXPECT_NE(html.find("<pre>\r\nHello\r\n</pre>"), std::string::npos);
    // The search restarts one character past the first "<pre>", so finding nothing proves there is
    // exactly one.
    EXPECT_EQ(html.find("<pre>", html.find("<pre>") + 1), std::string::npos);

    // A whole document in any letter case is kept, with no plain part.
    CCommSMTPMailMessage document;
    document.SetBody("<HTML><body>Hi</body></Html>");
    document.SetHtmlBody();
    EXPECT_STREQ(MailTextToUtf8(document.GetBody()).c_str(), "<HTML><body>Hi</body></Html>");
    EXPECT_TRUE(document.GetPlainText().IsEmpty());

    // A name that mentions the tags is still text, and escaped.
    CCommSMTPMailMessage named;
    // The tags stand inside the sentence rather than around it, so this must not be taken for a
    // finished document like the one above.
    named.SetBody("Item 1 for <html></html> has been updated.");
    named.SetHtmlBody();
    EXPECT_NE(MailTextToUtf8(named.GetBody()).find("for &lt;html&gt;&lt;/html&gt; has"),
              std::string::npos);

    // An empty body stays empty instead of becoming a page with an empty <pre> block.
    CCommSMTPMailMessage empty;
    empty.SetHtmlBody();
    EXPECT_TRUE(empty.GetBody().IsEmpty());
    EXPECT_TRUE(empty.GetPlainText().IsEmpty());
}

}  // namespace
