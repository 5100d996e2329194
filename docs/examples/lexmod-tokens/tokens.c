/* tokens: prints the tokens of lumenprep configuration files, one a line,
 * as "line token value".  With no file it reads standard input; with -e
 * TEXT it scans TEXT from memory.  Built on the scanner object lexmod. */
#include <stdio.h>
#include <string.h>

#include <lexmod.h>

/* The three things lexmod expects from the program that links it. */
TokenValue yylval;

void yyerror(const char *message)
{
    fprintf(stderr, "%s\nError on line %d near text \"%s\"\n",
            message ? message : "", linenumber, yytext ? yytext : "");
}

static const char *const keyword_names[] = {
    "NPHOTONS", "SEED", "SEGFILE", "FREQ", "C0", "START_TIME", "NGATES",
    "GATE_WIDTH", "TISSUE", "MUS", "MUA", "G", "INDEX", "SOURCE", "DETECTOR",
    "POS", "DIR", "RADIUS", "NA", "DX", "DY", "DZ", "IMG_X", "IMG_Y", "IMG_Z",
    "NXVOX", "NYVOX", "NZVOX", "SET_FLAG", "GEN_TWOPT", "SOURCE_MOVE",
    "DETECTOR_MOVE", "EXITING_MOVE", "EXACT_EXIT_TIME", "MATLAB_ORDER",
    "MIRROR"};

/* parsefile calls this; here it only prints what yylex returns. */
int yyparse(void)
{
    int token;
    while ((token = yylex()) > 0) {
        printf("%d ", linenumber);
        if (token == STRING)
            printf("STRING %s\n", yylval.sval); /* valid until the next yylex */
        else if (token == FLOAT)
            printf("FLOAT %g\n", yylval.dval);
        else if (token == INTEGER)
            printf("INTEGER %ld\n", (long)yylval.ival);
        else if (token >= NPHOTONS && token <= MIRROR)
            printf("%s %s\n", keyword_names[token - NPHOTONS], yytext);
        else
            printf("'%c'\n", token);
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "-e") == 0) {
        ScanBuffer *text = yy_scan_string(argv[2]); /* a copy of argv[2] */
        int result = yyparse();
        yy_delete_buffer(text); /* ours to free; the scanner has none now */
        return result;
    }
    if (argc < 2)
        return parsefile(stdin);
    for (int i = 1; i < argc; ++i) {
        FILE *fp = fopen(argv[i], "r");
        if (fp == NULL) {
            perror(argv[i]);
            return 1;
        }
        int result = parsefile(fp);
        fclose(fp);
        if (result != 0)
            return result;
    }
    return 0;
}
