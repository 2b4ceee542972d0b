# Turns help2man's page of `dravolin-cli plan --help` into the page of dravolin-cli-plan.
#   cmake -DPAGE=<file> -P NameSubcommand.cmake
file(READ "${PAGE}" text)
string(REPLACE ".TH DRAVOLIN-CLI " ".TH DRAVOLIN-CLI-PLAN " text "${text}")
string(REPLACE ".SH NAME\ndravolin-cli \\-" ".SH NAME\ndravolin-cli-plan \\-" text "${text}")
file(WRITE "${PAGE}" "${text}")
