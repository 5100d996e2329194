# Type stubs of the package lumenprep: what editors complete and type
# checkers check.  docs/python.md describes each call.
import os
from typing import Any, Dict, Iterable, List, Optional, Tuple, Union, overload

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

__version__: str

class Edit:
    line: int
    column: int
    end_line: int
    end_column: int
    offset: int
    end_offset: int
    text: str
    def __init__(self, line: int, column: int, end_line: int, end_column: int, offset: int, end_offset: int,
                 text: str) -> None: ...

class Related:
    line: int
    column: int
    end_line: int
    end_column: int
    offset: int
    end_offset: int
    message: str
    def __init__(self, line: int, column: int, end_line: int, end_column: int, offset: int, end_offset: int,
                 message: str) -> None: ...

class Diagnostic:
    file: str
    line: Optional[int]
    column: Optional[int]
    end_column: Optional[int]
    severity: str
    code: str
    message: str
    hint: str
    fixes: Tuple[Edit, ...]
    related: Tuple[Related, ...]
    offset: Optional[int]
    end_offset: Optional[int]
    rests_on_errors: bool
    def __init__(self, file: str, line: Optional[int], column: Optional[int], end_column: Optional[int],
                 severity: str, code: str, message: str, hint: str, fixes: Tuple[Edit, ...] = ...,
                 related: Tuple[Related, ...] = ..., offset: Optional[int] = ...,
                 end_offset: Optional[int] = ..., rests_on_errors: bool = ...) -> None: ...

class ConfigError(ValueError):
    diagnostics: List[Diagnostic]
    status: int
    stdout: str
    stderr: str
    def __init__(self, message: str, diagnostics: List[Diagnostic], status: int = ..., stdout: str = ...,
                 stderr: str = ...) -> None: ...

class Picture:
    svg: Union[str, bytes]
    messages: str
    def __init__(self, svg: Union[str, bytes], messages: str = ...) -> None: ...
    def _repr_svg_(self) -> str: ...
    def save(self, path: _Path) -> None: ...

def check(text: Union[str, bytes], name: str = ..., *, warnings_are_errors: bool = ...,
          ignore: Iterable[str] = ...) -> List[Diagnostic]: ...
def check_file(path: _Path, *, warnings_are_errors: bool = ..., ignore: Iterable[str] = ...) -> List[Diagnostic]: ...
@overload
def convert(text: str) -> str: ...
@overload
def convert(text: bytes) -> bytes: ...
@overload
def convert_file(path: Union[str, os.PathLike[str]], out: Optional[_Path] = ...) -> str: ...
@overload
def convert_file(path: Union[bytes, os.PathLike[bytes]], out: Optional[_Path] = ...) -> bytes: ...
def effective(text: Union[str, bytes], name: str = ...) -> Dict[str, Any]: ...
def picture(text: Union[str, bytes], **options: Any) -> Picture: ...
def defaults() -> Dict[str, Any]: ...
def to_config(record: Dict[str, Any]) -> str: ...
