#include "server/mail/smtp_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "admin_protocol/catalogue_records.h"
#include "server/mail/mail_text.h"
#include "server/mail/notification_mail.h"
#include "server/mail/smtp_mail_message.h"
#include "server/mail/tests/mail_test_util.h"

namespace {

// Gives a mail for one fixed sender and recipient that connects to the local test server on the
// given port. The result is null when the factory refuses its input, so callers check it before
// use.
std::unique_ptr<CCommSMTPMailMessage> MakeMail(int port, const char* body) {
    std::unique_ptr<CCommSMTPMailMessage> mail(CreateNotificationMailMessage(
        "korvane@example.org", "mail.example.org", "ann@example.org",
        GetItemNotificationMailSubject(ItemNotificationKind::kUpdated), body));
    if (mail) {
        mail->SetServerName("127.0.0.1");
        mail->SetPort(port);
        mail->SetRepeatPasses(false);
    }
    return mail;
}

// Matches text against a shape: '9' a digit, 'A' a capital, 'a' a small
// letter, '+' a sign, anything else itself.
bool HasShape(const std::string& text, const std::string& shape) {
    // Equal lengths are settled first, so the loop can index shape with the same i as text.
    if (text.size() != shape.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // The character tests of <cctype> are undefined for negative values, which a plain char
        // holding a non-ASCII byte can have.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The four class marks cannot stand for themselves in a shape. For example "+9999" accepts
        // "-0530" and "+0200" but not "+200", which is already refused by its length.
        const bool ok = shape[i] == '9'   ? std::isdigit(c) != 0
                        : shape[i] == 'A' ? std::isupper(c) != 0
                        : shape[i] == 'a' ? std::islower(c) != 0
                        : shape[i] == '+' ? (c == '+' || c == '-')
                                          : c == static_cast<unsigned char>(shape[i]);
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string Boundary(const CCommSMTPClient& client) {
    return MailTextToUtf8(client.GetBoundary());
}

TEST(SmtpClientTest, ItemNotificationArrivesWithItsSubjectHeadersAndParts) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    // The name and state hold &, <, > and double quotes, which must arrive unchanged in the plain
    // part and escaped in the HTML part.
    const CBrixString text = FormatItemNotificationText(ItemNotificationKind::kTransitioned, 42,
                                                        "R&D <Tools>", "Needs \"Review\"");
    EXPECT_STREQ(MailTextToUtf8(text).c_str(),
                 "Item 42 for R&D <Tools> has been transitioned to Needs \"Review\".");
    std::unique_ptr<CCommSMTPMailMessage> mail(CreateNotificationMailMessage(
        "korvane@example.org", "mail.example.org", "ann@example.org",
        GetItemNotificationMailSubject(ItemNotificationKind::kTransitioned), text));
    ASSERT_TRUE(mail);
    mail->SetServerName("127.0.0.1");
    mail->SetPort(server.Port());
    mail->SetRepeatPasses(false);
    ASSERT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    EXPECT_STREQ(MailTextToUtf8(mail->GetSMTPCommandResultText()).c_str(),
                 "COMM_SMTP_COMMAND_RESULT_250_OK");

    // The server may list the message a little after Send has its reply, so the test polls. It
    // stops here on failure because Envelope(0) and Messages()[0] need an entry.
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return server.Messages().size() == 1; }));
    const std::string envelope = server.Envelope(0);
    EXPECT_NE(envelope.find("\"mail_from\": \"korvane@example.org\""), std::string::npos);
    EXPECT_NE(envelope.find("\"rcpt_tos\": [\"ann@example.org\"]"), std::string::npos);
    EXPECT_NE(envelope.find("BODY=8BITMIME"), std::string::npos);

    const std::string boundary = Boundary(*mail);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(boundary.rfind("Message_Boundary_", 0), 0u);
    // The prefix is 17 characters long, so the digits start at index 17. The size is tested first
    // because all_of is true for an empty range, and a shorter string would put begin() + 17 past
    // its end.
    EXPECT_TRUE(boundary.size() > 17 && std::all_of(boundary.begin() + 17, boundary.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; }));
    const ReceivedMail received = SplitReceivedMail(server.Messages()[0], boundary);
    EXPECT_EQ(HeaderValue(received.headers, "From"), "<korvane@example.org>");
    EXPECT_EQ(HeaderValue(received.headers, "To"), "<ann@example.org>");
    EXPECT_EQ(HeaderValue(received.headers, "Subject"), "Korvane Item Transition Notification");
    EXPECT_EQ(HeaderValue(received.headers, "MIME-Version"), "1.0");
    // The shape wants two digits for the day, so a day below ten needs a leading zero.
    EXPECT_TRUE(HasShape(HeaderValue(received.headers, "Date"), "99 Aaa 9999 99:99:99 +9999"))
        << HeaderValue(received.headers, "Date");
    // This looks in the raw header block, not through HeaderValue, so that the exact folding of
    // the header over three lines is checked too.
    EXPECT_NE(received.headers.find("Content-Type: multipart/related;\r\n type=\"multipart/"
                                    "alternative\";\r\n boundary=\"" +
                                    boundary + "\"\r\n"),
              std::string::npos);
    EXPECT_EQ(received.preamble, "This is a multi-part message in MIME format.\r\n");
    // Both parts are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(received.parts.size(), 2u);
    EXPECT_TRUE(received.closed);

    const std::string plain_head =
        "Content-Type: text/plain; charset=\"us-ascii\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    // A part shorter than its expected head would make the substr below throw, so a mismatch ends
    // the test first.
    ASSERT_EQ(received.parts[0].compare(0, plain_head.size(), plain_head), 0) << received.parts[0];
    // The text is compared after decoding, so the test does not depend on where the encoder puts
    // soft line breaks. The text has no line break of its own; the mail adds the final one.
    EXPECT_EQ(DecodeQuotedPrintableForTest(received.parts[0].substr(plain_head.size())),
              MailTextToUtf8(text) + "\r\n");

    const std::string html_head =
        "Content-Type: text/html; charset=\"us-ascii\"\r\n"
        "Content-Transfer-Encoding: 7bit\r\n\r\n";
    ASSERT_EQ(received.parts[1].compare(0, html_head.size(), html_head), 0) << received.parts[1];
    // The HTML part is sent as 7bit and needs no decoding, so it is compared byte for byte.
    EXPECT_EQ(received.parts[1].substr(html_head.size()),
              "<html>\r\n"
              "<meta http-equiv=\"Content-Language\" content=\"en-us\">\r\n"
              "<meta name=\"GENERATOR\" content=\"Trevanta\">\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
              "<body>\r\n<pre>\r\n"
              "Item 42 for R&amp;D &lt;Tools&gt; has been transitioned to Needs "
              "&quot;Review&quot;.\r\n</pre>\r\n</body>\r\n</html>\r\n");
}

// Lines that would end the data or look like commands arrive as text, and a
// lone LF arrives as a line break.
TEST(SmtpClientTest, MessageTextIsTransparentOnTheWire) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    // A line holding a single dot ends the data in SMTP, so the client must double a leading dot
    // and the server drops one again: "..two dots" travels as "...two dots". Without that the
    // message would stop after "first", and QUIT and RCPT would be read as commands.
    const char* body = "first\r\n.\r\n..two dots\r\nQUIT\r\n.\nRCPT TO:<eve@example.org>\nlast";
    std::unique_ptr<CCommSMTPMailMessage> mail = MakeMail(server.Port(), body);
    ASSERT_TRUE(mail);
    ASSERT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return server.Messages().size() == 1; }));
    // The RCPT line in the text added no recipient to the envelope.
    EXPECT_NE(server.Envelope(0).find("\"rcpt_tos\": [\"ann@example.org\"]"), std::string::npos);
    const ReceivedMail received = SplitReceivedMail(server.Messages()[0], Boundary(*mail));
    ASSERT_EQ(received.parts.size(), 2u);
    // The part's own headers end at the first blank line; 4 is the length of the two line breaks
    // that form it.
    const std::string plain = received.parts[0].substr(received.parts[0].find("\r\n\r\n") + 4);
    // Two line ends in the body were a lone LF, after the second dot and after the RCPT line. Both
    // come back as CR LF, and "last" gains one.
    EXPECT_EQ(DecodeQuotedPrintableForTest(plain),
              "first\r\n.\r\n..two dots\r\nQUIT\r\n.\r\nRCPT TO:<eve@example.org>\r\nlast\r\n");
    EXPECT_NE(received.parts[1].find("<pre>\r\nfirst\r\n.\r\n..two dots\r\nQUIT\r\n.\r\nRCPT "
                                     "TO:&lt;eve@example.org&gt;\r\nlast\r\n</pre>"),
              std::string::npos);
}

// Non-ASCII names are UTF-8 and say so; the plain part stays 7-bit.
TEST(SmtpClientTest, NonAsciiTextIsLabelledUtf8) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    // C3 A4 is the UTF-8 form of one letter. The equals sign is there because quoted-printable
    // uses it as its escape character and so must encode it as well.
    std::unique_ptr<CCommSMTPMailMessage> mail =
        MakeMail(server.Port(), "Item 7 for Kr\xC3\xA4mer = done");
    ASSERT_TRUE(mail);
    ASSERT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return server.Messages().size() == 1; }));
    const ReceivedMail received = SplitReceivedMail(server.Messages()[0], Boundary(*mail));
    ASSERT_EQ(received.parts.size(), 2u);
    EXPECT_NE(received.parts[0].find("charset=\"utf-8\""), std::string::npos);
    // Three bytes are escaped: C3, A4 and the equals sign, which becomes =3D.
    EXPECT_NE(received.parts[0].find("Kr=C3=A4mer =3D done"), std::string::npos);
    // The HTML part carries the two bytes as they are, so it has to declare 8bit where the ASCII
    // mail declares 7bit.
    EXPECT_NE(received.parts[1].find("charset=\"utf-8\"\r\nContent-Transfer-Encoding: 8bit"),
              std::string::npos);
    EXPECT_NE(received.parts[1].find("Kr\xC3\xA4mer = done"), std::string::npos);
}

TEST(SmtpClientTest, AuthLoginWithTheAccount) {
    // The password holds a space and a colon, so it shows that neither splits the value on its way
    // to the server.
    SmtpTestServer server({"--user", "ann", "--password", "pa ss:w0rd"});
    ASSERT_TRUE(server.Start());
    std::unique_ptr<CCommSMTPMailMessage> mail = MakeMail(server.Port(), "hello");
    ASSERT_TRUE(mail);
    mail->SetUserName("ann");
    mail->SetPassword("pa ss:w0rd");
    ASSERT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return server.Messages().size() == 1; }));
    // The envelope names the account and mechanism the server accepted, which shows that the mail
    // did not go through without a log-on.
    EXPECT_NE(server.Envelope(0).find("\"user\": \"ann\", \"mechanism\": \"LOGIN\""),
              std::string::npos)
        << server.Envelope(0);

    // A wrong password is refused for good, and the server requires the
    // account, so nothing is delivered without it.
    std::unique_ptr<CCommSMTPMailMessage> wrong = MakeMail(server.Port(), "hello");
    wrong->SetUserName("ann");
    wrong->SetPassword("guess");
    EXPECT_NE(wrong->Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    EXPECT_TRUE(wrong->IsPermanentFailure());
    // The step is still the greeting, so the failed log-on ended the session before a sender or
    // recipient was given.
    EXPECT_EQ(wrong->GetStep(), COMM_SMTP_STEP_HELLO);
    std::unique_ptr<CCommSMTPMailMessage> none = MakeMail(server.Port(), "hello");
    EXPECT_EQ(none->Send(), COMM_SMTP_COMMAND_RESULT_530_AUTHENTICATION_REQUIRED);
    // Still only the first mail: neither the wrong password nor the missing account delivered
    // anything.
    EXPECT_EQ(server.Messages().size(), 1u);
}

// Prompts other than "Username:" and "Password:" end AUTH LOGIN cleanly
// ("*") and AUTH PLAIN takes over.
TEST(SmtpClientTest, AuthPlainWhenTheLoginPromptsDiffer) {
    SmtpTestServer server({"--user", "ann", "--password", "pw", "--plain", "--own-prompts"});
    ASSERT_TRUE(server.Start());
    std::unique_ptr<CCommSMTPMailMessage> mail = MakeMail(server.Port(), "hello");
    mail->SetUserName("ann");
    mail->SetPassword("pw");
    ASSERT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    ASSERT_TRUE(SmtpTestServer::WaitFor([&] { return server.Messages().size() == 1; }));
    // The delivery succeeds although LOGIN was given up, so the fallback happens within one Send
    // call.
    EXPECT_NE(server.Envelope(0).find("\"user\": \"ann\", \"mechanism\": \"PLAIN\""),
              std::string::npos)
        << server.Envelope(0);
}

TEST(SmtpClientTest, RefusedAndUnreachableHosts) {
    // This server answers with 554 from the start. In SMTP a 5xx reply is final and a 4xx reply is
    // passing, which is what IsPermanentFailure has to tell apart here and for 451 below.
    SmtpTestServer refusing({"--always", "554"});
    ASSERT_TRUE(refusing.Start());
    std::unique_ptr<CCommSMTPMailMessage> mail = MakeMail(refusing.Port(), "hello");
    EXPECT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_554_TRANSACTION_FAILED);
    EXPECT_EQ(mail->GetResultReplyCode(), 554);
    EXPECT_TRUE(mail->IsPermanentFailure());
    // On failure the text also names the command that was refused; the text of a successful send
    // is the bare code name.
    EXPECT_STREQ(MailTextToUtf8(mail->GetSMTPCommandResultText()).c_str(),
                 "COMM_SMTP_COMMAND_RESULT_554_TRANSACTION_FAILED (Command = SMTP End)");

    SmtpTestServer busy({"--always", "451"});
    ASSERT_TRUE(busy.Start());
    mail = MakeMail(busy.Port(), "hello");
    EXPECT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_451_ABORTED);
    EXPECT_FALSE(mail->IsPermanentFailure());

    // Nobody listens any more: nothing is parsed, a passing failure.
    const int port = busy.Port();
    // The port is read before the stop, so the next mail goes to a port whose listener has just
    // closed.
    busy.Stop();
    mail = MakeMail(port, "hello");
    EXPECT_EQ(mail->Send(), COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR);
    EXPECT_FALSE(mail->IsPermanentFailure());
}

TEST(SmtpClientTest, NothingIsSentWithoutSubjectRecipientOrSender) {
    // The server runs although two of the three sends must fail, so a failure cannot be put down
    // to a missing listener.
    SmtpTestServer server;
    ASSERT_TRUE(server.Start());
    CCommSMTPMailMessage mail;
    mail.SetServerName("127.0.0.1");
    mail.SetPort(server.Port());
    mail.SetRepeatPasses(false);
    mail.SetBody("text");
    // Subject, recipient and sender are all missing at this point. The second send lacks only the
    // sender, and the third has everything.
    EXPECT_EQ(mail.Send(), COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR);
    ASSERT_TRUE(mail.SetSubject("s"));
    ASSERT_TRUE(mail.AddRecipient("ann@example.org"));
    EXPECT_EQ(mail.Send(), COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR);
    ASSERT_TRUE(mail.SetSender("korvane@example.org"));
    EXPECT_EQ(mail.Send(), COMM_SMTP_COMMAND_RESULT_250_OK);
    // Three calls to Send leave one attempt on the server, so the two incomplete mails were
    // stopped on the client's side.
    EXPECT_TRUE(server.Attempts().size() == 1 ||
                SmtpTestServer::WaitFor([&] { return server.Attempts().size() == 1; }));
}

// Nothing a stored address or subject holds can add a command, a header or
// a recipient.
TEST(SmtpClientTest, AddressesWithLineBreaksOrHiddenRecipientsAreRefused) {
    // The values try a full line break, a lone LF, closing the angle brackets early, a comma, a
    // space, and a quoted local part that itself holds an address.
    const char* bad[] = {"ann@example.org\r\nRCPT TO:<eve@example.org>",
                         "ann@example.org\nBcc: eve@example.org",
                         "ann@example.org>,<eve@example.org",
                         "ann>,<eve@example.org",
                         "ann@example.org, eve@example.org",
                         "ann@example.org eve@example.org",
                         "\"ann@example.org\"@example.org"};
    for (const char* address : bad) {
        CCommSMTPMailMessage mail;
        EXPECT_FALSE(mail.AddRecipient(address)) << address;
        EXPECT_FALSE(mail.SetSender(address)) << address;
        EXPECT_TRUE(mail.GetRecipients().empty());
        // The factory reports a refused recipient by returning null, not a mail without
        // recipients.
        EXPECT_EQ(CreateNotificationMailMessage("korvane@example.org", "", address, "s", "b"),
                  nullptr)
            << address;
        // A stored notification definition applies the same rule, so such an address is already
        // refused before a mail is built from it.
        CKorvaneDataNotificationDefinition definition;
        definition.NotificationType = 1;
        definition.WorkflowSchemaID = definition.WorkflowID = definition.StepID = 1;
        definition.Email = address;
        EXPECT_FALSE(definition.IsValid()) << address;
    }
    CCommSMTPMailMessage mail;
    EXPECT_FALSE(mail.SetSubject("Hello\r\nBcc: eve@example.org"));
    // SetSubject also takes UTF-16 text, and that path must refuse a lone LF as well.
    EXPECT_FALSE(mail.SetSubject(u"Hello\nBcc: eve@example.org"));
    EXPECT_FALSE(mail.SetHelloDomain("mail.example.org\r\nRSET"));
    // A trailing line break is refused, not trimmed away.
    EXPECT_FALSE(mail.SetServerName("127.0.0.1\r\n"));
    // An ordinary subject still passes after two refusals on the same object.
    EXPECT_TRUE(mail.SetSubject("Korvane Item Update Notification"));
    EXPECT_FALSE(mail.AddRecipient(""));
}

}  // namespace
