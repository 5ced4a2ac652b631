#include "client/collaboration/topic_pdf_report.h"

bool CTopicPdfReport::Publish() { return false; }
bool CTopicPdfReport::Write(const CBrixString&) { return false; }
