# Parser: target parser (yyparse, yylval, yyerror, statement effects).
