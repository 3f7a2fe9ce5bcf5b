#include "Main.h"
#include "controls/TApplication.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    return TApplication::exec();
}
